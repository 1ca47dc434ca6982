#include "support/JsonKeys.h"

namespace korvane::test {

QStringList keysAtDepth(const QByteArray& json, int wanted)
{
    QStringList keys;
    int depth = 0;
    bool inString = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
                continue;
            }
            if (c != '"')
                continue;
            inString = false;
            if (depth != wanted)
                continue;
            // A text followed by ':' is a key; any other text is a value.
            qsizetype next = i + 1;
            while (next < json.size() && (json[next] == ' ' || json[next] == '\n' || json[next] == '\r' || json[next] == '\t'))
                ++next;
            if (next < json.size() && json[next] == ':')
                keys.append(QString::fromUtf8(json.mid(start, i - start)));
            continue;
        }
        if (c == '"') {
            inString = true;
            start = i + 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return keys;
}

QStringList keysInOrder(const QByteArray& json) { return keysAtDepth(json, 1); }

} // namespace korvane::test
