#include "core/JsonPath.h"

#include <QJsonArray>
#include <QJsonObject>

namespace korvane {

namespace {
bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c.unicode() > 0x7f; }
} // namespace

Result<JsonPath> JsonPath::compile(const QString& expression)
{
    JsonPath path;
    path.m_expression = expression;
    const auto fail = [&](const QString& why) { return Error{QStringLiteral("JSONPath \"%1\": %2").arg(expression, why)}; };
    if (!expression.startsWith(QLatin1Char('$')))
        return fail(QStringLiteral("does not start with $"));
    qsizetype i = 1;
    const qsizetype n = expression.size();
    while (i < n) {
        const QChar c = expression[i];
        if (c == QLatin1Char('.')) {
            ++i;
            if (i < n && expression[i] == QLatin1Char('*')) {
                path.m_steps.append({Step::Wildcard, {}, 0});
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < n && isNameCharacter(expression[i]))
                ++i;
            if (i == start)
                return fail(QStringLiteral("a member name is missing at %1").arg(start));
            path.m_steps.append({Step::Member, expression.mid(start, i - start), 0});
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = expression.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return fail(QStringLiteral("\"[\" without \"]\""));
            const QString inside = expression.mid(i + 1, close - i - 1).trimmed();
            if (inside == QLatin1String("*")) {
                path.m_steps.append({Step::Wildcard, {}, 0});
            } else if (inside.size() >= 2 && (inside.front() == QLatin1Char('\'') || inside.front() == QLatin1Char('"')) &&
                       inside.back() == inside.front()) {
                path.m_steps.append({Step::Member, inside.mid(1, inside.size() - 2), 0});
            } else {
                bool ok = false;
                const qsizetype index = inside.toLongLong(&ok);
                if (!ok)
                    return fail(QStringLiteral("\"[%1]\" is not a selector this evaluator knows").arg(inside));
                path.m_steps.append({Step::Index, {}, index});
            }
            i = close + 1;
        } else {
            return fail(QStringLiteral("unexpected \"%1\" at %2").arg(c).arg(i));
        }
    }
    return path;
}

QList<QJsonValue> JsonPath::evaluate(const QJsonValue& root) const
{
    QList<QJsonValue> nodes = {root};
    for (const Step& step : m_steps) {
        QList<QJsonValue> next;
        for (const QJsonValue& node : nodes) {
            switch (step.kind) {
            case Step::Member:
                if (node.isObject() && node.toObject().contains(step.name))
                    next.append(node.toObject().value(step.name));
                break;
            case Step::Index:
                if (node.isArray()) {
                    const QJsonArray array = node.toArray();
                    const qsizetype at = step.index < 0 ? array.size() + step.index : step.index;
                    if (at >= 0 && at < array.size())
                        next.append(array.at(at));
                }
                break;
            case Step::Wildcard:
                if (node.isArray())
                    for (const QJsonValue item : node.toArray())
                        next.append(item);
                else if (node.isObject())
                    for (const QJsonValue item : node.toObject())
                        next.append(item);
                break;
            }
        }
        nodes = std::move(next);
    }
    return nodes;
}

} // namespace korvane
