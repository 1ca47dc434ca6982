#!/usr/bin/env python3
"""Turns record tables (*.rec) into C++: one header and one source per table file.

Each record is described once, as a table of fields; its struct, JSON reader and writer, and the
stored form of the per-space cache all come from that table. Enumerations are lists of
(member, code). The format is documented in src/records/README.md.

Usage: recordgen.py --root SRC_RECORDS_DIR --out GENERATED_DIR TABLE.rec...
Writes GENERATED_DIR/records/<table path without .rec>.h and .cpp, each only when its text changed.
"""
import argparse
import os
import re
import shlex
import sys

SCALARS = {
    "text": "QString",
    "int": "std::int64_t",
    "bool": "bool",
    "date": "DateTime",
    "netdate": "DateTime",
    "raw": "JsonRaw",
    "isarmap": "IsarMapEntity",
}
FIELD_ATTRS = {"key", "default", "init", "storeDefault", "json", "store", "storeEnum", "companion"}
FIELD_FLAGS = {"set", "writeIfSet"}
RECORD_ATTRS = {"store", "index", "query", "reader", "writer", "jsonKey"}
RECORD_FLAGS = {"autokey"}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
PLAIN_KEY = re.compile(r"^[\x21\x23-\x5b\x5d-\x7e]+$")  # printable ASCII without '"' and '\'


class TableError(Exception):
    pass


class Type:
    def __init__(self, text, where):
        self.text = text
        m = re.fullmatch(r"(list|map)<([A-Za-z_][A-Za-z0-9_]*)(\??)>", text)
        if m:
            self.container = m.group(1)
            self.elem = m.group(2)
            self.elem_nullable = m.group(3) == "?"
        elif IDENT.match(text):
            self.container = None
            self.elem = text
            self.elem_nullable = False
        else:
            raise TableError(f"{where}: unknown type '{text}'")


class Field:
    def __init__(self, record, name, type_text, attrs, flags, where):
        if not IDENT.match(name):
            raise TableError(f"{where}: bad field name '{name}'")
        self.record = record
        self.name = name
        self.where = where
        self.type = Type(type_text, where)
        self.set = "set" in flags
        self.write_if_set = "writeIfSet" in flags
        self.key = attrs.get("key", name)
        if not PLAIN_KEY.match(self.key):
            raise TableError(f"{where}: JSON key '{self.key}' must be plain ASCII")
        self.default = attrs.get("default")
        self.init = attrs.get("init")
        self.store_default = attrs.get("storeDefault")
        self.json = attrs.get("json", "rw")
        if self.json not in ("rw", "r", "w", "no"):
            raise TableError(f"{where}: json= must be rw, r, w or no")
        self.stored = attrs.get("store", "yes") == "yes"
        self.store_enum = attrs.get("storeEnum", "position")
        self.companion = attrs.get("companion")
        if self.set and self.write_if_set:
            raise TableError(f"{where}: a field that is always set cannot be written only when set")

    @property
    def reads(self):
        return self.json in ("rw", "r")

    @property
    def writes(self):
        return self.json in ("rw", "w")


class Record:
    def __init__(self, name, base, attrs, flags, table, where):
        self.name = name
        self.base_name = base
        self.base = None
        self.table = table
        self.where = where
        self.own_fields = []
        self.methods = []
        self.store_order = None
        self.store = attrs.get("store", "none")
        if self.store not in ("none", "embedded", "collection"):
            raise TableError(f"{where}: store= must be none, embedded or collection")
        self.indexes = attrs.get("index", [])
        self.queries = attrs.get("query", [])
        self.reader = attrs.get("reader", "yes") == "yes"
        self.writer = attrs.get("writer", "yes") == "yes"
        self.json_key = attrs.get("jsonKey")
        self.autokey = "autokey" in flags or self.store == "collection"

    def chain(self):
        out = []
        r = self
        while r:
            out.append(r)
            r = r.base
        return list(reversed(out))

    @property
    def fields(self):
        result = []
        for r in self.chain():
            result.extend(r.own_fields)
        return result

    @property
    def declares_key(self):
        return self.autokey and not any(b.autokey for b in self.chain()[:-1])

    @property
    def stored(self):
        return self.store != "none"

    def stored_fields(self):
        fields = [f for f in self.fields if f.stored]
        order = self.store_order
        if order is None:
            for r in reversed(self.chain()):
                if r.store_order:
                    order = r.store_order
                    break
        if order:
            by_name = {f.name: f for f in fields}
            missing = set(by_name) - set(order)
            unknown = set(order) - set(by_name)
            if missing or unknown:
                raise TableError(f"{self.where}: storeOrder differs from the stored fields: "
                                 f"missing {sorted(missing)}, unknown {sorted(unknown)}")
            return [by_name[n] for n in order]
        return sorted(fields, key=lambda f: f.name)


class Enum:
    def __init__(self, name, named, table, where):
        self.name = name
        self.named = named
        self.table = table
        self.where = where
        self.members = []  # (member, code, name)


class Table:
    def __init__(self, path, rel):
        self.path = path
        self.rel = rel  # e.g. cloud/Entry.rec
        self.items = []  # records and enums in order
        self.includes = []

    @property
    def header(self):
        return "records/" + self.rel[:-4] + ".h"


def parse_table(path, rel):
    table = Table(path, rel)
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{rel}:{number}"
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            indented = line[0] in " \t"
            stripped = line.strip()
            if indented and stripped.startswith("method "):
                if not isinstance(current, Record):
                    raise TableError(f"{where}: a method belongs to a record")
                current.methods.append(stripped[len("method "):].strip())
                continue
            try:
                words = shlex.split(stripped, comments=True)
            except ValueError as e:
                raise TableError(f"{where}: {e}")
            if not words:
                continue
            if not indented:
                current = None
                if words[0] == "include":
                    table.includes.append(words[1])
                elif words[0] == "enum":
                    current = Enum(words[1], "named" in words[2:], table, where)
                    table.items.append(current)
                elif words[0] == "record":
                    name = words[1]
                    rest = words[2:]
                    base = None
                    if rest and rest[0] == ":":
                        base = rest[1]
                        rest = rest[2:]
                    attrs, flags = split_attrs(rest, RECORD_ATTRS, RECORD_FLAGS, where, multi={"index", "query"})
                    current = Record(name, base, attrs, flags, table, where)
                    table.items.append(current)
                else:
                    raise TableError(f"{where}: expected include, enum or record")
                continue
            if current is None:
                raise TableError(f"{where}: indented line outside a record or enum")
            if isinstance(current, Enum):
                if len(words) not in (2, 3):
                    raise TableError(f"{where}: an enum member is: Member code [\"name\"]")
                member, code = words[0], int(words[1])
                name = words[2] if len(words) == 3 else member.rstrip("_")
                if len(words) == 3 and not current.named:
                    raise TableError(f"{where}: members with names need 'enum {current.name} named'")
                current.members.append((member, code, name))
                continue
            if words[0] == "storeOrder":
                current.store_order = words[1:]
                continue
            attrs, flags = split_attrs(words[2:], FIELD_ATTRS, FIELD_FLAGS, where)
            current.own_fields.append(Field(current, words[0], words[1], attrs, flags, where))
    return table


def split_attrs(words, known_attrs, known_flags, where, multi=()):
    attrs, flags = {}, set()
    for w in words:
        if "=" in w:
            k, v = w.split("=", 1)
            if k not in known_attrs:
                raise TableError(f"{where}: unknown attribute '{k}'")
            if k in multi:
                attrs.setdefault(k, []).append(v)
            else:
                attrs[k] = v
        else:
            if w not in known_flags:
                raise TableError(f"{where}: unknown flag '{w}'")
            flags.add(w)
    return attrs, flags


class Model:
    def __init__(self, tables):
        self.tables = tables
        self.records = {}
        self.enums = {}
        for t in tables:
            for item in t.items:
                target = self.records if isinstance(item, Record) else self.enums
                if item.name in self.records or item.name in self.enums:
                    raise TableError(f"{item.where}: '{item.name}' is described twice")
                target[item.name] = item
        for r in self.records.values():
            if r.base_name:
                if r.base_name not in self.records:
                    raise TableError(f"{r.where}: unknown base record '{r.base_name}'")
                r.base = self.records[r.base_name]
        for r in self.records.values():
            names = set()
            for f in r.fields:
                if f.name in names:
                    raise TableError(f"{f.where}: field '{f.name}' repeats one of {r.name}")
                names.add(f.name)
                self.check_type(f)
            keys = [f.key for f in r.fields if f.reads]
            if len(keys) != len(set(keys)):
                raise TableError(f"{r.where}: two fields of {r.name} read the same key")
            for f in r.fields:
                if f.companion and f.companion not in names:
                    raise TableError(f"{f.where}: companion of unknown field '{f.companion}'")
            if r.stored:
                for f in r.stored_fields():
                    if f.set and f.default == "now" and f.store_default is None:
                        raise TableError(f"{f.where}: a stored field that defaults to now needs storeDefault")

    def check_type(self, f):
        name = f.type.elem
        if name not in SCALARS and name not in self.records and name not in self.enums:
            raise TableError(f"{f.where}: unknown type '{name}'")

    def kind_of(self, name):
        if name in SCALARS:
            return "scalar"
        if name in self.records:
            return "record"
        return "enum"

    # ---- C++ spelling --------------------------------------------------------------------

    def elem_cpp(self, name):
        return SCALARS.get(name, name)

    def optional_cpp(self, name, cpp):
        # Records that may be absent live behind a pointer (Nested): small, and may nest themselves.
        return f"Nested<{cpp}>" if name in self.records else f"std::optional<{cpp}>"

    def value_cpp(self, f):
        t = f.type
        elem = self.elem_cpp(t.elem)
        if t.elem_nullable:
            elem = self.optional_cpp(t.elem, elem)
        if t.container == "list":
            return f"QList<{elem}>"
        if t.container == "map":
            return f"OrderedMap<{elem}>"
        return elem

    def member_cpp(self, f):
        v = self.value_cpp(f)
        if f.set:
            return v
        return self.optional_cpp(f.type.elem if not f.type.container else "", v)

    def literal(self, f, value, where):
        t = f.type
        if value == "now":
            return "ctx.now()"
        if value == "epoch":
            return "DateTime()"
        if value == "empty":
            return "{}"
        if t.container:
            raise TableError(f"{where}: a list or map default must be 'empty'")
        k = t.elem
        if k == "text":
            return "QStringLiteral(" + cpp_string(value) + ")"
        if k == "int":
            int(value)
            return f"std::int64_t({value})"
        if k == "bool":
            if value not in ("true", "false"):
                raise TableError(f"{where}: boolean default must be true or false")
            return value
        if k in self.enums:
            if value not in [m[0] for m in self.enums[k].members]:
                raise TableError(f"{where}: {value} is no member of {k}")
            return f"{k}::{value}"
        raise TableError(f"{where}: no default possible for {k}")


def cpp_string(text):
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif 0x20 <= ord(ch) < 0x7f:
            out += ch
        else:
            out += "".join(f"\\x{b:02x}" for b in ch.encode("utf-8"))
    return out + '"'


def macro_name(name):
    return "KORVANE_RECORDS_" + re.sub(r"(?<!^)(?=[A-Z])", "_", name).upper() + "_"


# ---- header ------------------------------------------------------------------------------

def header_text(model, table):
    deps = set()
    for item in table.items:
        if isinstance(item, Record):
            names = [f.type.elem for f in item.own_fields]
            if item.base_name:
                names.append(item.base_name)
            for n in names:
                owner = (model.records.get(n) or model.enums.get(n))
                if owner is not None and owner.table is not table:
                    deps.add(owner.table.header)
    out = [
        "#pragma once",
        f"// Generated from src/records/{table.rel} by tools/recordgen; edit the table, not this file.",
        '#include "core/EnumTable.h"',
        '#include "records/RecordTypes.h"',
    ]
    out += [f'#include "{d}"' for d in sorted(deps)]
    out += [f'#include "{i}"' for i in table.includes]
    out += ["", "#include <array>", "#include <string_view>", "", "namespace korvane::records {", ""]
    for item in table.items:
        if isinstance(item, Enum):
            out += enum_text(item)
        else:
            out += record_header(model, item)
    enums = [item.name for item in table.items if isinstance(item, Enum)]
    if enums:
        # Every enumeration of the table, for code that walks them all (tests, option lists).
        stem = re.sub(r"[^A-Za-z0-9]", "_", table.rel.rsplit(".", 1)[0]).upper()
        out += [f"#define KORVANE_ENUMS_OF_{stem}(KORVANE_ENUM_) \\"]
        out += [f"    KORVANE_ENUM_({n}) \\" for n in enums]
        out[-1] = out[-1][:-2]
        out.append("")
    out += ["} // namespace korvane::records", ""]
    return "\n".join(out)


def enum_text(e):
    macro = macro_name(e.name)
    # The list's parameter must not be a member name (a key symbol is called X).
    lines = [f"#define {macro}(KORVANE_MEMBER_) \\"]
    for member, code, name in e.members:
        if e.named:
            lines.append(f"    KORVANE_MEMBER_({member}, {code}, {cpp_string(name)}) \\")
        else:
            lines.append(f"    KORVANE_MEMBER_({member}, {code}) \\")
    lines[-1] = lines[-1][:-2]
    lines.append(f"KORVANE_ENUM{'_NAMED' if e.named else ''}({e.name}, {macro})")
    lines.append("")
    return lines


def record_header(model, r):
    n = r.name
    lines = [f"struct {n}{' : ' + r.base_name if r.base_name else ''} {{"]
    for f in r.own_fields:
        init = f.init if f.init is not None else (f.default if f.set and f.default not in (None, "now") else None)
        if f.set and init is not None:
            lit = model.literal(f, init, f.where).replace("ctx.now()", "DateTime()")
            lines.append(f"    {model.member_cpp(f)} {f.name} = {lit};")
        elif f.set and f.type.elem in ("int", "bool") and not f.type.container:
            lines.append(f"    {model.member_cpp(f)} {f.name} = {{}};")
        else:
            lines.append(f"    {model.member_cpp(f)} {f.name};")
    if r.declares_key:
        lines.append("    /// The store's key; kAutoIncrementKey until the record is put.")
        lines.append("    std::int64_t isarId = kAutoIncrementKey;")
    if not r.base_name:
        lines.append("    /// Keys this record does not know, written back unchanged.")
        lines.append("    JsonExtras extras;")
    if r.methods:
        lines.append("")
        lines += [f"    {m}" for m in r.methods]
    lines.append("")
    if r.reader:
        lines.append(f"    static Result<{n}> fromJson(QByteArrayView json, const ReadOptions& options = {{}});")
        lines.append(f"    static Result<QList<{n}>> listFromJson(QByteArrayView json, const ReadOptions& options = {{}});")
    if r.writer:
        lines.append("    QByteArray toJson() const;")
        lines.append(f"    static QByteArray listToJson(const QList<{n}>& records);")
    if r.stored:
        sf = r.stored_fields()
        lines.append(f"    static const std::array<std::string_view, {len(sf)}> storedProperties;")
        lines.append("    static Result<QByteArray> storedProperty(const QByteArray& storedJson, int id);")
    if r.store == "collection":
        lines.append("    StoredForm toStored() const;")
        lines.append(f"    static Result<{n}> fromStored(const StoredForm& form);")
    lines.append(f"    bool operator==(const {n}&) const = default;")
    lines.append("};")
    lines.append("")
    if r.reader:
        lines.append(f"bool readRecord(ReadContext& ctx, const JsonIn& in, {n}& r);")
    if r.writer:
        lines.append(f"void writeRecord(JsonWriter& w, const {n}& r);")
    if r.stored:
        lines.append(f"bool readStoredRecord(ReadContext& ctx, const JsonIn& in, {n}& r);")
        lines.append(f"void writeStoredRecord(JsonWriter& w, const {n}& r);")
    lines.append("")
    return lines


# ---- source ------------------------------------------------------------------------------

def source_text(model, table):
    out = [
        f"// Generated from src/records/{table.rel} by tools/recordgen; edit the table, not this file.",
        f'#include "{table.header}"',
        '#include "records/RecordIO.h"',
        "",
        "namespace korvane::records {",
        "",
        "using namespace io;",
        "",
    ]
    for item in table.items:
        if isinstance(item, Record):
            out += record_source(model, item)
    out += ["} // namespace korvane::records", ""]
    return "\n".join(out)


def dispatch(cases, indent="        "):
    """A switch on the key's length, then exact comparisons."""
    by_len = {}
    for key, body in cases:
        by_len.setdefault(len(key.encode("utf-8")), []).append((key, body))
    lines = [f"{indent}switch (key.size()) {{"]
    for length in sorted(by_len):
        lines.append(f"{indent}case {length}:")
        for key, body in by_len[length]:
            lines.append(f"{indent}    if (key == {cpp_string(key)}) {{")
            lines += [f"{indent}        {b}" for b in body]
            lines.append(f"{indent}    }}")
        lines.append(f"{indent}    break;")
    lines.append(f"{indent}}}")
    return lines


def read_field_body(model, f, mode, null_value):
    key = cpp_string(f.key if mode == "JsonMode" else f.name)
    if mode == "JsonMode" and f.type.elem == "netdate":
        call = f"readNetDate(ctx, v, r.{f.name})"
    elif mode == "StoreMode" and f.type.elem in model.enums and f.store_enum == "name":
        call = f"readEnumName(ctx, v, r.{f.name})"
    else:
        call = f"read({mode}{{}}, ctx, v, r.{f.name})"
    body = []
    if null_value is not None:
        body += [f"if (isNull(v)) {{ r.{f.name} = {null_value}; return true; }}"]
    elif f.set:
        body += [f"if (isNull(v)) {{ r.{f.name} = {{}}; return true; }}"]
    body.append(f"return {call} || ctx.at({key});")
    return body


def write_field_lines(model, f, mode):
    key = f.key if mode == "JsonMode" else f.name
    lines = []
    if mode == "JsonMode" and f.type.elem == "netdate":
        value = f"writeNetDate(w, r.{f.name});"
    elif mode == "StoreMode" and f.type.elem in model.enums and f.store_enum == "name":
        value = f"writeEnumName(w, r.{f.name});"
    elif mode == "StoreMode" and f.companion:
        value = f"writeCompanion(w, r.{f.companion}, r.{f.name});"
    else:
        value = f"write({mode}{{}}, w, r.{f.name});"
    if f.write_if_set and mode == "JsonMode":
        lines.append(f"    if (r.{f.name}) {{")
        lines.append(f"        w.plainKey({cpp_string(key)});")
        lines.append(f"        write({mode}{{}}, w, *r.{f.name});")
        lines.append("    }")
    else:
        lines.append(f"    w.plainKey({cpp_string(key)});")
        lines.append(f"    {value}")
    return lines


def record_source(model, r):
    n = r.name
    fields = r.fields
    out = []
    if r.reader:
        out.append(f"bool readRecord(ReadContext& ctx, const JsonIn& in, {n}& r)")
        out.append("{")
        for f in fields:
            if f.default is not None and (f.reads or f.json == "no"):
                out.append(f"    r.{f.name} = {model.literal(f, f.default, f.where)};")
        if r.json_key is not None:
            out.append(f"    r.isarId = {int(r.json_key)};")
        out.append("    return forEachField(ctx, in, [&ctx, &r](std::string_view key, JsonElement v) -> bool {")
        cases = []
        for f in fields:
            if not f.reads:
                continue
            null_value = model.literal(f, f.default, f.where) if f.default is not None else None
            cases.append((f.key, read_field_body(model, f, "JsonMode", null_value)))
        if cases:
            out += dispatch(cases)
        out.append("        keepUnknown(key, v, r.extras);")
        out.append("        return true;")
        out.append("    });")
        out.append("}")
        out.append("")
        out.append(f"Result<{n}> {n}::fromJson(QByteArrayView json, const ReadOptions& options)")
        out.append(f"{{\n    return readDocument<{n}>(json, options);\n}}\n")
        out.append(f"Result<QList<{n}>> {n}::listFromJson(QByteArrayView json, const ReadOptions& options)")
        out.append(f"{{\n    return readDocumentList<{n}>(json, options);\n}}\n")
    if r.writer:
        out.append(f"void writeRecord(JsonWriter& w, const {n}& r)")
        out.append("{")
        out.append("    w.beginObject();")
        for f in fields:
            if f.writes:
                out += write_field_lines(model, f, "JsonMode")
        out.append("    writeExtras(w, r.extras);")
        out.append("    w.endObject();")
        out.append("}")
        out.append("")
        out.append(f"QByteArray {n}::toJson() const\n{{\n    return writeDocument(*this);\n}}\n")
        out.append(f"QByteArray {n}::listToJson(const QList<{n}>& records)")
        out.append("{\n    JsonWriter w(records.size() * 1024);\n    write(JsonMode{}, w, records);\n    return w.take();\n}\n")
    if r.stored:
        sf = r.stored_fields()
        out.append(f"bool readStoredRecord(ReadContext& ctx, const JsonIn& in, {n}& r)")
        out.append("{")
        nulls = {}
        for f in sf:
            value = f.store_default
            if value is None and f.set and f.default not in (None, "now"):
                value = f.default
            if value is not None:
                nulls[f.name] = model.literal(f, value, f.where)
                out.append(f"    r.{f.name} = {nulls[f.name]};")
        out.append("    return forEachField(ctx, in, [&ctx, &r](std::string_view key, JsonElement v) -> bool {")
        cases = [(f.name, read_field_body(model, f, "StoreMode", nulls.get(f.name))) for f in sf]
        cases.append(("@unknown", ["return readStoredExtras(ctx, v, r.extras) || ctx.at(key);"]))
        out += dispatch(cases)
        out.append("        return true;")
        out.append("    });")
        out.append("}")
        out.append("")
        out.append(f"void writeStoredRecord(JsonWriter& w, const {n}& r)")
        out.append("{")
        out.append("    w.beginObject();")
        for f in sf:
            out += write_field_lines(model, f, "StoreMode")
        out.append("    writeStoredExtras(w, r.extras);")
        out.append("    w.endObject();")
        out.append("}")
        out.append("")
        names = ", ".join(cpp_string(f.name) for f in sf)
        out.append(f"const std::array<std::string_view, {len(sf)}> {n}::storedProperties = {{{names}}};")
        out.append("")
        out.append(f"Result<QByteArray> {n}::storedProperty(const QByteArray& storedJson, int id)")
        out.append("{\n    return readStoredProperty(storedJson, storedProperties.data(), int(storedProperties.size()), id);\n}\n")
    if r.store == "collection":
        out.append(f"StoredForm {n}::toStored() const")
        out.append("{")
        out.append("    StoredForm form;")
        out.append("    form.isarId = isarId;")
        out.append("    form.json = writeStoredDocument(*this);")
        for spec in r.indexes + r.queries:
            name, _, field = spec.partition(":")
            out.append(f"    form.indexes.append(StoredIndex{{QStringLiteral({cpp_string(name)}), {field}}});")
        out.append("    return form;")
        out.append("}")
        out.append("")
        out.append(f"Result<{n}> {n}::fromStored(const StoredForm& form)")
        out.append("{")
        out.append(f"    auto read = readStoredDocument<{n}>(form.json);")
        out.append("    if (!read.ok())")
        out.append("        return read.error();")
        out.append(f"    {n} record = std::move(read).value();")
        out.append("    record.isarId = form.isarId;")
        out.append("    return record;")
        out.append("}")
        out.append("")
    return out


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    try:
        tables = []
        for path in args.tables:
            rel = os.path.relpath(os.path.abspath(path), os.path.abspath(args.root)).replace(os.sep, "/")
            tables.append(parse_table(path, rel))
        model = Model(tables)
        for t in tables:
            base = os.path.join(args.out, "records", t.rel[:-4])
            write_if_changed(base + ".h", header_text(model, t))
            write_if_changed(base + ".cpp", source_text(model, t))
    except TableError as e:
        print(f"recordgen: {e}", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("")
    return 0


if __name__ == "__main__":
    sys.exit(main())
