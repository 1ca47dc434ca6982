#pragma once
// A small JSONPath evaluator (RFC 9535 subset) over decoded JSON: the root "$", member names
// (".name" or "['name']"), array indexes ("[2]") and the wildcard ("[*]" or ".*"). Matches come in
// document order.
#include "core/Result.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace korvane {

class JsonPath {
public:
    /// The compiled expression, or why it is not one.
    static Result<JsonPath> compile(const QString& expression);

    QString expression() const { return m_expression; }
    QList<QJsonValue> evaluate(const QJsonValue& root) const;

private:
    struct Step {
        enum Kind { Member, Index, Wildcard } kind = Member;
        QString name;
        qsizetype index = 0;
    };
    QString m_expression;
    QList<Step> m_steps;
};

} // namespace korvane
