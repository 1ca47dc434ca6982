#pragma once
// The fields the remote-desktop editor copies from its form into an entry and into the entry's
// metadata, each reached by its JSON key. The rows are the records' own generated setters, so
// the editor's form-to-record mapping is a list of keys, not a function per field.
#include "records/server/Connection.h"

#include <span>
#include <string_view>
#include <variant>

namespace korvane::records {

/// An enumeration member as the editor's option lists hold it: by its code.
struct EnumCode {
    int code = 0;
    bool operator==(const EnumCode&) const = default;
};

/// A value handed to a setter: none (the field is cleared), or one of the kinds those fields hold.
using FieldValue = std::variant<std::monostate, bool, std::int64_t, double, QString, DateTime, EnumCode,
                                Nested<ConnectionMetaInformation>, Nested<RDPConnection>, Nested<RecordingConnection>,
                                QList<Nested<ContactLinkItem>>, QList<Nested<RecoveryCodeItem>>>;

/// One field of `Record` that the editor writes.
template <typename Record>
struct FieldSetter {
    std::string_view key;
    /// Stores the value in the field in place of the old one; the record keeps its own copy, never
    /// the caller's object. False, and the record unchanged, when the value is of another kind
    /// than the field's or is no code of the field's enumeration.
    bool (*set)(Record& record, FieldValue value);
};

/// The entry's fields the editor writes, in the entry's field order.
std::span<const FieldSetter<Connection>> rdpEditorEntrySetters();
/// The metadata's fields the editor writes, in the metadata's field order.
std::span<const FieldSetter<ConnectionMetaInformation>> rdpEditorMetaInformationSetters();

/// The setter of the field under `key`; null when the editor writes no field under it.
const FieldSetter<Connection>* rdpEditorEntrySetter(std::string_view key);
const FieldSetter<ConnectionMetaInformation>* rdpEditorMetaInformationSetter(std::string_view key);

/// What the editor's mapping does before it writes the fields: fresh RDP settings, metadata and
/// recording records where the entry has none. Records it has are kept as they are.
void prepareRdpEditorRecords(Connection& entry);

} // namespace korvane::records
