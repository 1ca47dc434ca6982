#pragma once
// The base of the tests of record tables. A test names its records once (kinds()), with the key
// list and full payload fixtures of those that have them, and adds its own cases of failures,
// written forms and searches; the checks every record answers alike run here as tables:
// - emptyForm: built empty, read from {} or from every key null, a record writes each key of its
//   golden list, null, in that order;
// - roundTrip: the full payload (every key set, lists with absent items, unknown keys after the
//   known ones) is written back byte for byte and reads back equal;
// - readFailures: the kind and exact text of a failed reading, alone and inside a list;
// - writtenAs: what a reading makes of a value (numbers truncated, dates, any-JSON values) as the
//   writer puts it back;
// - search: which properties the record's search compares.
// A derived test keeps its own test functions as private slots of its own.
#include "support/RecordJson.h"

#include <QObject>

namespace korvane::test {

class RecordTableTest : public QObject {
    Q_OBJECT
protected:
    struct Kind {
        QString name;
        RecordChecks checks;
        /// tests/fixtures/records/<stem>_keys.txt and <stem>_full.json; empty for a record
        /// that only takes part in failures and searches (an entry holding the others).
        QString stem;
        /// How many keys the record writes.
        int keyCount = 0;
    };
    virtual QList<Kind> kinds() const = 0;

    /// Rows of readFailures: a reading of `json` as `kind` fails with `code` and `message`.
    virtual void failureCases() {}
    /// Rows of writtenAs: reading `json` as `kind` and writing it gives a text holding `fragment`.
    virtual void writtenCases() {}
    /// Rows of search: `json` read as `kind` matches `query` or not.
    virtual void searchCases() {}

    static void failure(const char* row, const QString& kind, const QByteArray& json, int code, const QString& message);
    static void written(const char* row, const QString& kind, const QByteArray& json, const QByteArray& fragment);
    static void match(const char* row, const QString& kind, const QByteArray& json, const QString& query, bool matches);

private:
    RecordChecks checksOf(const QString& kind) const;

private Q_SLOTS:
    void emptyForm_data();
    void emptyForm();
    void roundTrip_data();
    void roundTrip();
    void readFailures_data();
    void readFailures();
    void writtenAs_data();
    void writtenAs();
    void search_data();
    void search();
};

} // namespace korvane::test
