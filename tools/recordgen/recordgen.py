#!/usr/bin/env python3
"""Turns record tables (*.rec) into C++: one header and one source per table file.

Each record is described once, as a table of fields; its struct (plain, or a sparse store of the
fields present), JSON reader and writer, the stored form of the per-space cache and its property
search all come from that table. Enumerations are lists of (member, code). The format is
documented in src/records/README.md.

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
    "real": "double",
    "bool": "bool",
    "date": "DateTime",
    "netdate": "DateTime",
    "raw": "JsonRaw",
    "isarmap": "IsarMapEntity",
}
FIELD_ATTRS = {"key", "default", "init", "storeDefault", "json", "store", "storeEnum", "jsonEnum", "companion", "compare",
               "through", "computed"}
FIELD_FLAGS = {"set", "writeIfSet", "secret", "required"}
RECORD_ATTRS = {"store", "index", "query", "reader", "writer", "jsonKey"}
RECORD_FLAGS = {"autokey", "sparse", "bare"}
# Kinds a search compares by their text form; records and lists of records are searched by their
# own lists. Booleans, enumerations and the maps never take part.
SEARCHED_SCALARS = {"text", "int", "real", "date", "netdate", "raw"}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
# A field named by its JSON key may meet a C++ keyword ("Template"): it takes a trailing "_".
CPP_KEYWORDS = set("""alignas alignof and asm auto bool break case catch char class concept const consteval
    constexpr constinit continue decltype default delete do double else enum explicit export extern false
    float for friend goto if inline int long mutable namespace new noexcept not nullptr operator or private
    protected public register requires return short signed sizeof static struct switch template this
    throw true try typedef typeid typename union unsigned using virtual void volatile while xor""".split())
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
        if name in CPP_KEYWORDS:
            raise TableError(f"{where}: '{name}' is a C++ keyword; name the field '{name}_'")
        self.record = record
        self.name = name
        self.where = where
        self.type = Type(type_text, where)
        self.set = "set" in flags
        self.write_if_set = "writeIfSet" in flags
        self.secret = "secret" in flags
        self.key = attrs.get("key", name)
        if not PLAIN_KEY.match(self.key):
            raise TableError(f"{where}: JSON key '{self.key}' must be plain ASCII")
        self.default = attrs.get("default")
        self.init = attrs.get("init")
        self.store_default = attrs.get("storeDefault")
        self.json = attrs.get("json", "rw")
        if self.json not in ("rw", "r", "w", "no"):
            raise TableError(f"{where}: json= must be rw, r, w or no")
        store = attrs.get("store", "yes")
        if store not in ("yes", "no", "null"):
            raise TableError(f"{where}: store= must be yes, no or null")
        self.stored = store in ("yes", "null")
        # Kept in the stored schema (its number binds) but always written as null: a value that
        # must never reach the disk. A value found there anyway is not read back.
        self.store_null = store == "null"
        self.compared = attrs.get("compare", "yes") == "yes"
        if attrs.get("compare", "yes") not in ("yes", "no"):
            raise TableError(f"{where}: compare= must be yes or no")
        self.through = attrs.get("through")
        self.required = "required" in flags
        self.store_enum = attrs.get("storeEnum", "position")
        # An enumeration whose JSON form is the member's name, not its code.
        self.json_enum = attrs.get("jsonEnum", "code")
        if self.json_enum not in ("code", "name"):
            raise TableError(f"{where}: jsonEnum= must be code or name")
        # A stored property worked out from the record when it is written (the method named), never
        # read back: no member, no JSON, no part in comparisons.
        self.computed = attrs.get("computed")
        if self.computed:
            if "json" in attrs or not self.stored or self.store_null or self.set or self.default or self.init:
                raise TableError(f"{where}: a computed property is stored, has no JSON form and no value of its own")
            self.json = "no"
            self.compared = False
        self.companion = attrs.get("companion")
        if self.set and self.write_if_set:
            raise TableError(f"{where}: a field that is always set cannot be written only when set")
        if self.required and (not self.set or self.json not in ("rw", "r") or self.default is not None):
            raise TableError(f"{where}: a required field is always set, read from JSON and has no default")
        if self.store_null and self.set:
            raise TableError(f"{where}: a field stored as null cannot be always set")

    @property
    def sparse(self):
        """Kept in the sparse store of its record (reached through accessors)."""
        return self.record.sparse

    @property
    def id(self):
        return self.record.own_fields.index(self)

    @property
    def cap(self):
        bare = self.name.rstrip("_")
        return bare[0].upper() + bare[1:]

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
        self.search = None  # field names in search order; None: the record searches nothing
        self.store_order = None
        self.json_order = None  # field names in the writer's order when it is not the table's
        self.read_order = None
        self.store = attrs.get("store", "none")
        if self.store not in ("none", "embedded", "collection"):
            raise TableError(f"{where}: store= must be none, embedded or collection")
        self.indexes = attrs.get("index", [])
        self.queries = attrs.get("query", [])
        self.reader = attrs.get("reader", "yes") == "yes"
        self.writer = attrs.get("writer", "yes") == "yes"
        self.json_key = attrs.get("jsonKey")
        self.autokey = "autokey" in flags or self.store == "collection"
        self.sparse = "sparse" in flags
        # Its constructor leaves the inherited fields without their initial values (all none).
        self.bare = "bare" in flags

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

    def read_fields(self):
        """The fields the JSON reader reads, in the order it reads them."""
        fields = [f for f in self.fields if f.reads]
        if self.read_order is None:
            return fields
        by_name = {f.name: f for f in fields}
        missing = set(by_name) - set(self.read_order)
        unknown = set(self.read_order) - set(by_name)
        if missing or unknown or len(self.read_order) != len(set(self.read_order)):
            raise TableError(f"{self.where}: readOrder differs from the fields read: "
                             f"missing {sorted(missing)}, unknown {sorted(unknown)}")
        return [by_name[n] for n in self.read_order]

    @property
    def own_equality(self):
        """Whether the record compares by a written-out equality (some field takes no part)."""
        return any(not f.compared and not f.computed for f in self.own_fields)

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
            if words[0] == "jsonOrder":
                current.json_order = (current.json_order or []) + [(w, where) for w in words[1:]]
                continue
            if words[0] == "readOrder":
                current.read_order = words[1:]
                continue
            if words[0] == "search":
                current.search = (current.search or []) + [(w, where) for w in words[1:]]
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
            r.read_fields()
            if r.read_order is not None and r.sparse:
                raise TableError(f"{r.where}: a sparse record reads its keys as they come")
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
            if r.sparse:
                self.check_sparse(r)
            self.check_search(r)
            self.check_json_order(r)

    def check_sparse(self, r):
        if any(b.sparse for b in r.chain()[:-1]):
            raise TableError(f"{r.where}: a sparse record cannot derive from another sparse record")
        if len(r.own_fields) > 65535:
            raise TableError(f"{r.where}: too many fields for a sparse record")
        for f in r.own_fields:
            if f.set or f.init is not None:
                raise TableError(f"{f.where}: the fields of a sparse record hold no value until one is set")
            if not f.compared or f.through or f.computed:
                raise TableError(f"{f.where}: a sparse record's fields all take part in equality and are read as they come")
            if f.name in ("extras", "isarId") or f.name.startswith(("set", "edit")):
                raise TableError(f"{f.where}: '{f.name}' would clash with the accessors of a sparse record")

    def check_json_order(self, r):
        if r.json_order is None:
            return
        where = r.json_order[0][1] if r.json_order else r.where
        if any(b.sparse for b in r.chain()):
            raise TableError(f"{where}: a sparse record writes its fields in table order")
        written = [f.name for f in r.fields if f.writes]
        names = [name for name, _ in r.json_order]
        missing = [n for n in written if n not in names]
        unknown = [n for n in names if n not in written]
        twice = sorted({n for n in names if names.count(n) > 1})
        if missing or unknown or twice:
            raise TableError(f"{where}: jsonOrder must name each written field of {r.name} once: "
                             f"missing {missing}, unknown {unknown}, twice {twice}")

    def written_fields(self, r):
        """The fields the writer puts, in its order."""
        if r.json_order is None:
            return [f for f in r.fields if f.writes]
        by_name = {f.name: f for f in r.fields}
        return [by_name[name] for name, _ in r.json_order]

    def check_search(self, r):
        if r.search is None:
            return
        fields = {f.name: f for f in r.fields}
        seen = set()
        for name, where in r.search:
            f = fields.get(name)
            if f is None:
                raise TableError(f"{where}: search names '{name}', which is no field of {r.name}")
            if name in seen:
                raise TableError(f"{where}: search names '{name}' twice")
            seen.add(name)
            if f.secret:
                raise TableError(f"{where}: '{name}' is a stored secret; a search never compares it")
            if f.computed:
                raise TableError(f"{where}: '{name}' is computed; a search compares fields")
            if f.key == "Cid" or f.name == "cid":
                raise TableError(f"{where}: 'Cid' never takes part in a search")
            if self.search_kind(f) is None:
                raise TableError(f"{where}: '{name}' ({f.type.text}) cannot take part in a search")

    def search_kind(self, f):
        """'property' (compared by its text form), 'nested' (its own search) or None."""
        t = f.type
        if t.container == "map":
            return None
        if t.elem in self.records:
            return "nested"
        if t.container == "list":
            return "property" if t.elem == "text" else None
        return "property" if t.elem in SEARCHED_SCALARS else None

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

    # ---- how generated code reaches a field (plain member, or a sparse record's accessors) ----

    def get(self, f, obj="r"):
        return f"{obj}.{f.name}()" if f.sparse else f"{obj}.{f.name}"

    def target(self, f, obj="r"):
        return f"{obj}.edit{f.cap}()" if f.sparse else f"{obj}.{f.name}"

    def assign(self, f, value, obj="r"):
        return f"{obj}.set{f.cap}({value});" if f.sparse else f"{obj}.{f.name} = {value};"

    def literal(self, f, value, where):
        t = f.type
        if value == "now":
            return "ctx.now()"
        if value == "epoch":
            return "DateTime()"
        if value == "empty":
            # An optional list or map holds an empty one, not none.
            return "{}" if f.set else f"{self.value_cpp(f)}()"
        if t.container:
            raise TableError(f"{where}: a list or map default must be 'empty'")
        k = t.elem
        if k == "text":
            return "QStringLiteral(" + cpp_string(value) + ")"
        if k == "int":
            int(value)
            return f"std::int64_t({value})"
        if k == "real":
            float(value)
            return f"double({value})"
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

def held_by_pointer(model, f):
    """Whether a field holds its record only through Nested (alone, or as nullable list or map
    elements): the struct then compiles with the record merely declared."""
    t = f.type
    if t.elem not in model.records:
        return False
    return t.elem_nullable if t.container else not f.set


def header_text(model, table):
    # Tables may hold each other's records in a ring (an entry holds a dashboard that holds an
    # override that holds an entry). A record held only through a pointer is declared ahead and
    # its header included at the end, once this table's structs stand; everything else a struct
    # needs whole (bases, enumerations, records held in place) is included first.
    deps = set()
    later = {}  # header -> records declared ahead
    for item in table.items:
        if isinstance(item, Record):
            uses = [(f.type.elem, held_by_pointer(model, f)) for f in item.own_fields]
            if item.base_name:
                uses.append((item.base_name, False))
            for n, pointer in uses:
                owner = (model.records.get(n) or model.enums.get(n))
                if owner is None or owner.table is table:
                    continue
                if pointer:
                    later.setdefault(owner.table.header, set()).add(n)
                else:
                    deps.add(owner.table.header)
    ahead = sorted({n for h, names in later.items() if h not in deps for n in names})
    later = sorted(h for h in later if h not in deps)
    out = [
        "#pragma once",
        f"// Generated from src/records/{table.rel} by tools/recordgen; edit the table, not this file.",
        '#include "core/EnumTable.h"',
        '#include "records/RecordTypes.h"',
    ]
    if any(isinstance(item, Record) and item.sparse for item in table.items):
        out.append('#include "records/SparseFields.h"')
    out += [f'#include "{d}"' for d in sorted(deps)]
    out += [f'#include "{i}"' for i in table.includes]
    out += ["", "#include <array>", "#include <string_view>", "", "namespace korvane::records {", ""]
    if ahead:
        out += [f"struct {n};" for n in ahead] + [""]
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
    if later:
        out += ["// The records declared ahead, whole.", *[f'#include "{h}"' for h in later], ""]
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
    if r.sparse:
        lines.append("    /// How each field's slot is copied, moved, destroyed and compared, by field id.")
        lines.append("    struct SparseLayout {")
        lines.append(f"        static const SparseSlotOps* const ops[{len(r.own_fields)}];")
        lines.append("    };")
        lines.append("")
        for f in r.own_fields:
            t = model.member_cpp(f)
            lines.append(f"    const {t}& {f.name}() const {{ return m_fields.get<{t}>({f.id}); }}")
            lines.append(f"    void set{f.cap}({t} v) {{ m_fields.set({f.id}, std::move(v)); }}")
            lines.append(f"    {t}& edit{f.cap}() {{ return m_fields.edit<{t}>({f.id}); }}")
    else:
        for f in r.own_fields:
            if f.computed:
                continue
            init = f.init if f.init is not None else (f.default if f.set and f.default not in (None, "now") else None)
            if init is not None and (f.set or f.init is not None):
                lit = model.literal(f, init, f.where).replace("ctx.now()", "DateTime()")
                lines.append(f"    {model.member_cpp(f)} {f.name} = {lit};")
            elif f.set and f.type.elem in ("int", "bool", "real") and not f.type.container:
                lines.append(f"    {model.member_cpp(f)} {f.name} = {{}};")
            else:
                lines.append(f"    {model.member_cpp(f)} {f.name};")
    if r.declares_key:
        lines.append("    /// The store's key; kAutoIncrementKey until the record is put.")
        lines.append("    std::int64_t isarId = kAutoIncrementKey;")
    if not r.base_name:
        lines.append("    /// Keys this record does not know, written back unchanged.")
        lines.append("    JsonExtras extras;")
    if r.bare:
        cleared = [f for f in r.fields if f.record is not r and not f.set and f.init is not None]
        lines.append("")
        lines.append("    /// Built without the initial values it inherits: every optional field none.")
        lines.append(f"    {n}()")
        lines.append("    {")
        lines += [f"        {f.name} = std::nullopt;" for f in cleared]
        lines.append("    }")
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
    lines.append("    /// Whether the query occurs in one of the properties the table's search lists (false when")
    lines.append("    /// it lists none).")
    lines.append("    bool searchInProperties(const QString& query) const;")
    if r.own_equality:
        lines.append("    /// Equal in every field but those that take no part in comparisons (stored secrets).")
        lines.append(f"    bool operator==(const {n}& other) const;")
    else:
        lines.append(f"    bool operator==(const {n}&) const = default;")
    if r.sparse:
        lines.append("")
        lines.append("private:")
        if r.reader:
            lines.append(f"    friend bool readRecord(ReadContext& ctx, const JsonIn& in, {n}& r);")
        if r.writer:
            lines.append(f"    friend void writeRecord(JsonWriter& w, const {n}& r);")
        lines.append(f"    friend bool searchRecord(const TextQuery& q, const {n}& r, int depth);")
        lines.append("")
        lines.append(f"    SparseFields<SparseLayout> m_fields;")
    lines.append("};")
    lines.append("")
    if r.reader:
        lines.append(f"bool readRecord(ReadContext& ctx, const JsonIn& in, {n}& r);")
    if r.writer:
        lines.append(f"void writeRecord(JsonWriter& w, const {n}& r);")
    if r.stored:
        lines.append(f"bool readStoredRecord(ReadContext& ctx, const JsonIn& in, {n}& r);")
        lines.append(f"void writeStoredRecord(JsonWriter& w, const {n}& r);")
    lines.append(f"/// The search of the record at nesting depth `depth` (the searched record is 1).")
    lines.append(f"bool searchRecord(const TextQuery& q, const {n}& r, int depth);")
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
    """A switch on the key's length, then on the characters that tell the keys of that length
    apart, then one exact comparison: a record of hundreds of keys finds each in a few steps."""
    by_len = {}
    for key, body in cases:
        by_len.setdefault(len(key.encode("utf-8")), []).append((key.encode("utf-8"), key, body))
    lines = [f"{indent}switch (key.size()) {{"]
    for length in sorted(by_len):
        lines.append(f"{indent}case {length}:")
        lines += key_tree(by_len[length], indent + "    ")
        lines.append(f"{indent}    break;")
    lines.append(f"{indent}}}")
    return lines


def key_tree(items, indent):
    if len(items) == 1:
        _, key, body = items[0]
        # The length is known here: a comparison of that many bytes compiles to a few loads.
        lines = [f"{indent}if (std::memcmp(key.data(), {cpp_string(key)}, {len(items[0][0])}) == 0) {{"]
        lines += [f"{indent}    {b}" for b in body]
        lines.append(f"{indent}}}")
        return lines
    length = len(items[0][0])
    position = max(range(length), key=lambda p: (len({k[p] for k, _, _ in items}), -p))
    groups = {}
    for item in items:
        groups.setdefault(item[0][position], []).append(item)
    lines = [f"{indent}switch (key[{position}]) {{"]
    for byte in sorted(groups):
        shown = chr(byte) if 0x20 < byte < 0x7f and chr(byte) not in "\\'" else "?"
        lines.append(f"{indent}case {byte}: // '{shown}'")
        lines += key_tree(groups[byte], indent + "    ")
        lines.append(f"{indent}    break;")
    lines.append(f"{indent}}}")
    return lines


def read_field_body(model, f, mode, null_value, seen=None):
    key = cpp_string(f.key if mode == "JsonMode" else f.name)
    if mode == "StoreMode" and (f.store_null or f.computed):
        # Never stored, or worked out when written: whatever the stored form holds is not taken back.
        return ["(void)v;", "return true;"]
    target = model.target(f)
    is_enum = f.type.elem in model.enums and not f.type.container
    if mode == "JsonMode" and f.type.elem == "netdate":
        call = f"readNetDate(ctx, v, {target})"
    elif mode == "JsonMode" and is_enum and f.json_enum == "name":
        call = f"readEnumName(ctx, v, {target})"
    elif mode == "StoreMode" and f.type.elem in model.enums and f.store_enum == "name":
        call = f"readEnumName(ctx, v, {target})"
    elif mode == "StoreMode" and is_enum and f.set and null_value is not None:
        # A position no member has reads as the field's own default, as an absent one does.
        call = f"readEnumPosition(ctx, v, {target}, {null_value})"
    else:
        call = f"read({mode}{{}}, ctx, v, {target})"
    body = []
    if seen is not None:
        body.append(f"{seen} = true;")
    null_assign = None
    if f.required and mode == "JsonMode":
        pass  # a null is read like any value of the wrong kind
    elif null_value is not None:
        null_assign = model.assign(f, null_value)
    elif f.set:
        null_assign = model.assign(f, '{}')
    elif f.sparse:
        # A null leaves no slot behind.
        null_assign = model.assign(f, 'std::nullopt')
    through = f.through if mode == "JsonMode" else None
    if not through:
        if null_assign:
            body.append(f"if (isNull(v)) {{ {null_assign} return true; }}")
        body.append(f"return {call} || ctx.at({key});")
        return body
    if null_assign:
        body.append(f"if (isNull(v)) {{ {null_assign} }} else if (!{call}) return ctx.at({key});")
    else:
        body.append(f"if (!{call}) return ctx.at({key});")
    body.append(model.assign(f, f"{through}(std::move({model.get(f)}))"))
    body.append("return true;")
    return body


def expected_kind(model, f):
    """How a reading failure names the JSON kind a field takes."""
    t = f.type
    if t.container == "list":
        return "an array"
    if t.container == "map" or t.elem in model.records or t.elem == "isarmap":
        return "an object"
    return {"text": "a text", "netdate": "a text", "date": "a date text", "bool": "a boolean",
            "raw": "a value"}.get(t.elem, "a number")


def write_field_lines(model, f, mode, value_of=None):
    """The lines writing one field; `value_of` spells the field's value (default: its member)."""
    key = f.key if mode == "JsonMode" else f.name
    v = value_of or model.get(f)
    lines = []
    if mode == "StoreMode" and f.store_null:
        value = "w.null();"
    elif mode == "StoreMode" and f.computed:
        value = f"write(StoreMode{{}}, w, r.{f.computed}());"
    elif mode == "JsonMode" and f.type.elem in model.enums and not f.type.container and f.json_enum == "name":
        value = f"writeEnumName(w, {v});"
    elif mode == "JsonMode" and f.type.elem == "netdate":
        value = f"writeNetDate(w, {v});"
    elif mode == "StoreMode" and f.type.elem in model.enums and f.store_enum == "name":
        value = f"writeEnumName(w, {v});"
    elif mode == "StoreMode" and f.companion:
        companion = next(c for c in f.record.fields if c.name == f.companion)
        value = f"writeCompanion(w, {model.get(companion)}, {v});"
    else:
        value = f"write({mode}{{}}, w, {v});"
    if f.write_if_set and mode == "JsonMode":
        lines.append("    {")
        lines.append(f"        const auto& value = {v};")
        lines.append("        if (value) {")
        lines.append(f"            w.plainKey({cpp_string(key)});")
        lines.append(f"            write({mode}{{}}, w, *value);")
        lines.append("        }")
        lines.append("    }")
    else:
        lines.append(f"    w.plainKey({cpp_string(key)});")
        lines.append(f"    {value}")
    return lines


def search_lines(model, r):
    """The body of a record's search."""
    n = r.name
    out = [f"bool searchRecord(const TextQuery& q, const {n}& r, int depth)", "{"]
    if not r.search:
        out += ["    (void)q;", "    (void)r;", "    (void)depth;", "    return false;", "}", ""]
        return out
    out.append("    if (depth > ReadContext::kMaxDepth)")
    out.append("        return false;")
    items = [(next(f for f in r.fields if f.name == name)) for name, _ in r.search]

    def term(f, value):
        if model.search_kind(f) == "property":
            return f"searchProperty(q, {value})"
        return f"searchNested(q, {value}, depth)"

    slotted = [f for f in items if f.sparse and f.record is r]
    ordered = [f for f in items if f not in slotted]
    if slotted:
        # The walk goes over the fields present, in field order; as the answer is whether any
        # listed item matches, the order changes only the time it takes.
        if any(model.search_kind(f) == "property" for f in items):
            out.append("    // An absent property is compared as the empty text.")
            out.append("    if (q.isEmpty())")
            out.append("        return true;")
        for f in ordered:
            out.append(f"    if ({term(f, model.get(f))})")
            out.append("        return true;")
        out.append(f"    for (const SparseSlot& slot : r.m_fields)")
        out.append(f"        if (const SparseSearch search = k{n}Search[slot.id]; search && search(q, slot.value, depth))")
        out.append("            return true;")
        out.append("    return false;")
    else:
        terms = [term(f, model.get(f)) for f in items]
        out.append("    return " + "\n        || ".join(terms) + ";")
    out += ["}", ""]
    return out


def sparse_tables(model, r):
    """The per-record tables of a sparse record: slot operations, and the search by field id."""
    n = r.name
    out = [f"const SparseSlotOps* const {n}::SparseLayout::ops[{len(r.own_fields)}] = {{"]
    for f in r.own_fields:
        out.append(f"    sparseSlotOps<{model.member_cpp(f)}>(), // {f.key}")
    out.append("};")
    out.append("")
    searched = {name for name, _ in (r.search or [])}
    if searched:
        out.append("namespace {")
        out.append(f"constexpr SparseSearch k{n}Search[{len(r.own_fields)}] = {{")
        for f in r.own_fields:
            if f.name not in searched:
                out.append(f"    nullptr, // {f.key}")
            elif model.search_kind(f) == "property":
                out.append(f"    &searchSlotProperty<{model.member_cpp(f)}>, // {f.key}")
            else:
                out.append(f"    &searchSlotNested<{model.member_cpp(f)}>, // {f.key}")
        out.append("};")
        out.append("} // namespace")
        out.append("")
    return out


def record_source(model, r):
    n = r.name
    fields = r.fields
    out = []
    if r.sparse:
        out += sparse_tables(model, r)
    if r.reader:
        out.append(f"bool readRecord(ReadContext& ctx, const JsonIn& in, {n}& r)")
        out.append("{")
        if r.sparse:
            out.append("    r.m_fields.reserve(countPresent(in));")
        for f in fields:
            if f.default is not None and (f.reads or f.json == "no"):
                out.append("    " + model.assign(f, model.literal(f, f.default, f.where)))
        if r.json_key is not None:
            out.append(f"    r.isarId = {int(r.json_key)};")
        out.append("    UnknownKeys unknown(r.extras);")
        read_fields = r.read_fields()
        required = [f for f in read_fields if f.required]
        seen_of = {f.name: f"seen[{i}]" for i, f in enumerate(required)}
        if required:
            out.append(f"    std::array<bool, {len(required)}> seen{{}}; // the keys that must be there")
        ordered = r.read_order is not None
        bodies = []
        for f in read_fields:
            null_value = model.literal(f, f.default, f.where) if f.default is not None else None
            bodies.append((f, read_field_body(model, f, "JsonMode", null_value, seen_of.get(f.name))))
        captures = "&ctx, &r, &unknown" + (", &seen" if required and not ordered else "")
        if ordered:
            # The keys are taken as the document gives them and read in the table's reading order,
            # so that of two wrong values the one read first is the one reported.
            out.append(f"    std::array<std::optional<JsonElement>, {len(read_fields)}> found;")
            captures = "&r, &found, &unknown"
        out.append(f"    const bool ok = forEachField(ctx, in, [{captures}](std::string_view key, JsonElement v) -> bool {{")
        if ordered:
            cases = [(f.key, [f"found[{i}] = v;", "return true;"]) for i, (f, _) in enumerate(bodies)]
        else:
            cases = [(f.key, body) for f, body in bodies]
        if cases:
            out += dispatch(cases)
        out.append("        unknown.keep(key, v);")
        out.append("        return true;")
        out.append("    });")
        out.append("    unknown.finish(ok);")
        if ordered:
            out.append("    if (!ok || !ctx.enter())")
            out.append("        return false;")
            for i, (f, body) in enumerate(bodies):
                out.append(f"    if (found[{i}]) {{")
                out.append(f"        const JsonElement v = *found[{i}];")
                out.append(f"        const bool taken = [&]() -> bool {{")
                out += [f"            {b}" for b in body]
                out.append("        }();")
                out.append("        if (!taken)")
                out.append("            return false;")
                out.append("    }")
            out.append("    ctx.leave();")
        else:
            out.append("    if (!ok)")
            out.append("        return false;")
        for i, f in enumerate(required):
            out.append(f"    if (!seen[{i}])")
            out.append(f"        return missingKey(ctx, {cpp_string(expected_kind(model, f))}, {cpp_string(f.key)});")
        if r.sparse:
            out.append("    r.m_fields.squeeze();")
        out.append("    return true;")
        out.append("}")
        out.append("")
        out.append(f"Result<{n}> {n}::fromJson(QByteArrayView json, const ReadOptions& options)")
        out.append(f"{{\n    return readDocument<{n}>(json, options);\n}}\n")
        out.append(f"Result<QList<{n}>> {n}::listFromJson(QByteArrayView json, const ReadOptions& options)")
        out.append(f"{{\n    return readDocumentList<{n}>(json, options);\n}}\n")
    if r.writer:
        out.append(f"void writeRecord(JsonWriter& w, const {n}& r)")
        out.append("{")
        out.append("    const WriteDepth depth;")
        out.append("    if (!depth.ok()) {")
        out.append("        w.null();")
        out.append("        return;")
        out.append("    }")
        out.append("    w.beginObject();")
        walking = False
        for f in model.written_fields(r):
            if f.sparse and f.record is r:
                # The present fields are walked beside the table, each looked at once.
                if not walking:
                    out.append("    const SparseSlot* slot = r.m_fields.begin();")
                    out.append("    const SparseSlot* const end = r.m_fields.end();")
                    walking = True
                value = f"slotValue<{model.member_cpp(f)}>(slot, end, {f.id})"
                out += write_field_lines(model, f, "JsonMode", value)
            elif f.through:
                out += write_field_lines(model, f, "JsonMode", f"{f.through}({model.get(f)})")
            else:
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
            if f.computed:
                continue
            if f.store_null or (value is None and not f.set and f.init is not None and not f.sparse):
                # A stored read applies no default: what is absent there is none.
                out.append("    " + model.assign(f, "std::nullopt"))
                continue
            if value is None and f.set and f.default not in (None, "now"):
                value = f.default
            if value is not None:
                nulls[f.name] = model.literal(f, value, f.where)
                out.append("    " + model.assign(f, nulls[f.name]))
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
        out.append("    const WriteDepth depth;")
        out.append("    if (!depth.ok()) {")
        out.append("        w.null();")
        out.append("        return;")
        out.append("    }")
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
        # What one property reads as when the stored form lacks it (or holds a position no member
        # has): the value a whole read gives there.
        absent, positions = [], []
        for f in sf:
            text, count = "null", 0
            if f.computed and f.type.elem == "bool":
                text = "false"
            elif f.type.elem in model.enums and not f.type.container and f.store_enum == "position" and f.set:
                members = [m[0] for m in model.enums[f.type.elem].members]
                default = f.store_default or f.default
                count = len(members)
                text = str(members.index(default)) if default in members else "0"
            absent.append(cpp_string(text))
            positions.append(str(count))
        out.append("namespace {")
        out.append(f"constexpr std::string_view k{n}Absent[] = {{{', '.join(absent)}}};")
        out.append(f"constexpr int k{n}Positions[] = {{{', '.join(positions)}}};")
        out.append("} // namespace")
        out.append("")
        out.append(f"Result<QByteArray> {n}::storedProperty(const QByteArray& storedJson, int id)")
        out.append("{\n    return readStoredProperty(storedJson, storedProperties.data(), int(storedProperties.size()), id,")
        out.append(f"                              k{n}Absent, k{n}Positions);\n}}\n")
    if r.store == "collection":
        by_name = {f.name: f for f in r.fields}
        out.append(f"StoredForm {n}::toStored() const")
        out.append("{")
        out.append("    StoredForm form;")
        out.append("    form.isarId = isarId;")
        out.append("    form.json = writeStoredDocument(*this);")
        for spec in r.indexes + r.queries:
            name, _, field = spec.partition(":")
            if field not in by_name:
                raise TableError(f"{r.where}: index or query of unknown field '{field}'")
            value = f"{field}()" if by_name[field].sparse else field
            out.append(f"    form.indexes.append(StoredIndex{{QStringLiteral({cpp_string(name)}), {value}}});")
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
    if r.own_equality:
        terms = []
        if r.base_name:
            terms.append(f"static_cast<const {r.base_name}&>(*this) == static_cast<const {r.base_name}&>(other)")
        terms += [f"{f.name} == other.{f.name}" for f in r.own_fields if f.compared]
        if r.declares_key:
            terms.append("isarId == other.isarId")
        if not r.base_name:
            terms.append("extras == other.extras")
        out.append(f"bool {n}::operator==(const {n}& other) const")
        out.append("{")
        out.append("    return " + "\n        && ".join(terms) + ";")
        out.append("}")
        out.append("")
    out += search_lines(model, r)
    out.append(f"bool {n}::searchInProperties(const QString& query) const")
    out.append("{")
    out.append("    return searchRecord(TextQuery(query), *this, 1);")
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
