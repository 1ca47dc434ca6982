#pragma once
// Form fields as ordered (key, value) pairs of plain text. A key set again keeps the place of its
// first appearance and takes the last value; a new key goes to the end. Keys and values are
// percent-encoded only when the form is encoded, so a value may hold "&", "=", "+" or blanks.
#include <QByteArray>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>

namespace korvane {

class FormParams {
public:
    using Pair = std::pair<QString, QString>;

    FormParams() = default;
    /// The pairs merged in order, as by set().
    FormParams(std::initializer_list<Pair> pairs);

    /// A key already there takes `value` in its place; a new key is appended. An empty key names
    /// no field and is ignored.
    void set(const QString& key, const QString& value);
    /// set() for every pair of `other`, in its order.
    void merge(const FormParams& other);

    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).has_value(); }
    const QList<Pair>& pairs() const { return m_pairs; }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    qsizetype size() const { return m_pairs.size(); }

    /// application/x-www-form-urlencoded, every key and value percent-encoded ("+" as "%2B").
    QByteArray encoded() const;

    bool operator==(const FormParams&) const = default;

private:
    QList<Pair> m_pairs;
};

} // namespace korvane
