#include "state/HotKeyPreference.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

namespace {

struct KeyInfo {
    quint32 usage;      // USB HID usage code (page 7)
    quint64 logicalId;  // logical key id
    const char* legacy; // older "keyCode" name
    const char* label;
    unsigned long keysym;
};

// The keys a hot key can use: letters, digits, function keys and the common named keys.
const QList<KeyInfo>& keyTable()
{
    static const QList<KeyInfo> table = [] {
        QList<KeyInfo> keys;
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        static const char* letterNames[] = {"keyA", "keyB", "keyC", "keyD", "keyE", "keyF", "keyG", "keyH", "keyI",
                                            "keyJ", "keyK", "keyL", "keyM", "keyN", "keyO", "keyP", "keyQ", "keyR",
                                            "keyS", "keyT", "keyU", "keyV", "keyW", "keyX", "keyY", "keyZ"};
        for (int i = 0; i < 26; ++i)
            keys.append({quint32(0x00070004 + i), quint64('a' + i), letterNames[i], letters[i], 0x61ul + ulong(i)});
        static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
        static const char* digitNames[] = {"digit1", "digit2", "digit3", "digit4", "digit5",
                                           "digit6", "digit7", "digit8", "digit9", "digit0"};
        for (int i = 0; i < 10; ++i) {
            const int digit = i == 9 ? 0 : i + 1;
            keys.append({quint32(0x0007001e + i), quint64('0' + digit), digitNames[i], digits[i], 0x30ul + ulong(digit)});
        }
        static const char* fNames[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        static const char* fLabels[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i)
            keys.append({quint32(0x0007003a + i), 0x00100000801ull + quint64(i), fNames[i], fLabels[i], 0xffbeul + ulong(i)});
        keys.append({0x00070028, 0x0010000000d, "enter", "Enter", 0xff0d});
        keys.append({0x00070029, 0x0010000001b, "escape", "Escape", 0xff1b});
        keys.append({0x0007002a, 0x00100000008, "backspace", "Backspace", 0xff08});
        keys.append({0x0007002b, 0x00100000009, "tab", "Tab", 0xff09});
        keys.append({0x0007002c, 0x00000000020, "space", "Space", 0x20});
        keys.append({0x00070049, 0x00100000407, "insert", "Insert", 0xff63});
        keys.append({0x0007004a, 0x00100000306, "home", "Home", 0xff50});
        keys.append({0x0007004b, 0x00100000308, "pageUp", "Page Up", 0xff55});
        keys.append({0x0007004c, 0x0010000007f, "delete", "Delete", 0xffff});
        keys.append({0x0007004d, 0x00100000305, "end", "End", 0xff57});
        keys.append({0x0007004e, 0x00100000307, "pageDown", "Page Down", 0xff56});
        keys.append({0x0007004f, 0x00100000303, "arrowRight", "Arrow Right", 0xff53});
        keys.append({0x00070050, 0x00100000302, "arrowLeft", "Arrow Left", 0xff51});
        keys.append({0x00070051, 0x00100000301, "arrowDown", "Arrow Down", 0xff54});
        keys.append({0x00070052, 0x00100000304, "arrowUp", "Arrow Up", 0xff52});
        return keys;
    }();
    return table;
}

const QStringList kModifierNames{QStringLiteral("alt"), QStringLiteral("capsLock"), QStringLiteral("control"),
                                 QStringLiteral("fn"), QStringLiteral("meta"), QStringLiteral("shift")};

Error invalidKey() { return Error{QStringLiteral("Invalid keyboard key"), kInvalidKeyboardKey}; }

QString capitalised(const QString& name)
{
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

} // namespace

HotKeyPreference HotKeyPreference::defaultHotKey()
{
    HotKeyPreference key;
    key.modifiers = {QStringLiteral("control"), QStringLiteral("shift")};
    key.keyLabel = QStringLiteral("Space");
    key.keysym = 0x20;
    return key;
}

Result<HotKeyPreference> HotKeyPreference::fromStored(const QString& json)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return Error{QStringLiteral("The stored hot key is not a JSON object")};
    const QJsonObject object = doc.object();

    const KeyInfo* found = nullptr;
    if (object.contains(QStringLiteral("key"))) {
        const QJsonObject key = object.value(QStringLiteral("key")).toObject();
        for (const KeyInfo& info : keyTable()) {
            if ((key.contains(QStringLiteral("usageCode")) && quint64(key.value(QStringLiteral("usageCode")).toDouble(-1)) == info.usage)
                || (key.contains(QStringLiteral("keyId")) && key.value(QStringLiteral("keyId")).toDouble(-1) == double(info.logicalId))) {
                found = &info;
                break;
            }
        }
    } else if (object.value(QStringLiteral("keyCode")).isString()) {
        const QString name = object.value(QStringLiteral("keyCode")).toString();
        for (const KeyInfo& info : keyTable()) {
            if (name == QLatin1String(info.legacy)) {
                found = &info;
                break;
            }
        }
    }
    if (!found)
        return invalidKey();

    HotKeyPreference result;
    result.identifier = object.value(QStringLiteral("identifier")).toString();
    for (const QJsonValue& v : object.value(QStringLiteral("modifiers")).toArray()) {
        const QString name = v.toString();
        if (!kModifierNames.contains(name))
            return Error{QStringLiteral("Unknown modifier %1").arg(name)};
        result.modifiers.append(name);
    }
    result.keyLabel = QString::fromLatin1(found->label);
    result.keysym = found->keysym;
    result.systemScope = object.value(QStringLiteral("scope")).toString(QStringLiteral("system")) != QStringLiteral("inapp");
    return result;
}

Result<HotKeyPreference> HotKeyPreference::fromPreference(const std::optional<QString>& stored)
{
    if (!stored)
        return defaultHotKey();
    return fromStored(*stored);
}

QString HotKeyPreference::description(const std::optional<QString>& stored)
{
    if (!stored)
        return QStringLiteral("(Ctrl+Shift+Space)");
    const auto key = fromStored(*stored);
    if (!key)
        return QStringLiteral("(Unknown)");
    QStringList parts;
    for (const QString& modifier : key->modifiers)
        parts.append(capitalised(modifier));
    parts.append(key->keyLabel.isEmpty() ? QStringLiteral("Unknown") : key->keyLabel);
    return QLatin1Char('(') + parts.join(QLatin1Char('+')) + QLatin1Char(')');
}

GlobalHotKeySpec HotKeyPreference::toSpec() const
{
    GlobalHotKeySpec spec;
    spec.keysym = keysym;
    for (const QString& m : modifiers) {
        if (m == QStringLiteral("alt"))
            spec.modifiers |= GlobalHotKeySpec::Alt;
        else if (m == QStringLiteral("capsLock"))
            spec.modifiers |= GlobalHotKeySpec::CapsLock;
        else if (m == QStringLiteral("control"))
            spec.modifiers |= GlobalHotKeySpec::Control;
        else if (m == QStringLiteral("fn"))
            spec.modifiers |= GlobalHotKeySpec::Fn;
        else if (m == QStringLiteral("meta"))
            spec.modifiers |= GlobalHotKeySpec::Meta;
        else if (m == QStringLiteral("shift"))
            spec.modifiers |= GlobalHotKeySpec::Shift;
    }
    return spec;
}

} // namespace korvane
