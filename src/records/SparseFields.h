#pragma once
// The storage of a `sparse` record: only the fields that hold a value take memory. A record of a
// few hundred optional members is several kilobytes as a plain struct even when empty; an entry
// typically fills a dozen or two of them, and a vault holds tens of thousands of entries.
//
// The present fields are slots in one array sorted by field id; each slot holds the member's
// value (the same std::optional<T> or Nested<R> a plain record would have) in place, so a field
// costs its slot and whatever its value allocates itself. How a slot is copied, moved, destroyed
// and compared depends on the field's type: the generated code gives each sparse record a table of
// those operations by field id (`Layout::ops`). Copies are deep, like every record's.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace korvane::records {

/// How the value of one kind of field is copied, moved, destroyed and compared.
struct SparseSlotOps {
    void (*copy)(void* to, const void* from);
    /// Moves the value to uninitialised storage and destroys what is left behind.
    void (*relocate)(void* to, void* from);
    void (*destroy)(void* value);
    bool (*equal)(const void* a, const void* b);
    /// Whether the slot holds a value (an edited slot may hold an empty optional).
    bool (*holds)(const void* value);
};

/// One present field: its id and its value, in place.
struct SparseSlot {
    /// Large enough for every member type a record has (optional texts, lists and raw values
    /// are the largest).
    static constexpr std::size_t kValueBytes = 32;

    std::uint16_t id = 0;
    alignas(8) unsigned char value[kValueBytes];

    template <typename T>
    const T& as() const
    {
        return *std::launder(reinterpret_cast<const T*>(value));
    }
    template <typename T>
    T& as()
    {
        return *std::launder(reinterpret_cast<T*>(value));
    }
};

template <typename T>
inline constexpr SparseSlotOps kSparseSlotOps = {
    [](void* to, const void* from) { new (to) T(*static_cast<const T*>(from)); },
    [](void* to, void* from) {
        new (to) T(std::move(*static_cast<T*>(from)));
        static_cast<T*>(from)->~T();
    },
    [](void* value) { static_cast<T*>(value)->~T(); },
    [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); },
    [](const void* value) { return static_cast<const T*>(value)->has_value(); },
};

/// The operations of a field type, checked to fit a slot.
template <typename T>
constexpr const SparseSlotOps* sparseSlotOps()
{
    static_assert(sizeof(T) <= SparseSlot::kValueBytes && alignof(T) <= alignof(SparseSlot),
                  "a sparse field's value must fit its slot");
    return &kSparseSlotOps<T>;
}

/// What an absent field reads as: one shared empty value per type.
template <typename T>
const T& sparseEmptyValue()
{
    static const T empty{};
    return empty;
}

/// The present fields of one sparse record. `Layout::ops[id]` gives the operations of field `id`.
/// As with a vector, a reference to a value lasts until the next field is added or removed.
template <typename Layout>
class SparseFields {
public:
    SparseFields() = default;
    SparseFields(const SparseFields& other)
    {
        if (other.m_size == 0)
            return;
        m_slots = allocate(other.m_size);
        m_capacity = other.m_size;
        for (; m_size < other.m_size; ++m_size) {
            const SparseSlot& from = other.m_slots[m_size];
            m_slots[m_size].id = from.id;
            Layout::ops[from.id]->copy(m_slots[m_size].value, from.value);
        }
    }
    SparseFields(SparseFields&& other) noexcept
        : m_slots(std::exchange(other.m_slots, nullptr)), m_size(std::exchange(other.m_size, 0u)),
          m_capacity(std::exchange(other.m_capacity, 0u))
    {
    }
    SparseFields& operator=(const SparseFields& other)
    {
        if (this != &other) {
            SparseFields copy(other);
            swap(copy);
        }
        return *this;
    }
    SparseFields& operator=(SparseFields&& other) noexcept
    {
        SparseFields moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~SparseFields()
    {
        clear();
        ::operator delete(m_slots);
    }

    void swap(SparseFields& other) noexcept
    {
        std::swap(m_slots, other.m_slots);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    /// The field's value, or the shared empty value when the field is absent.
    template <typename T>
    const T& get(std::uint16_t id) const
    {
        const SparseSlot* slot = find(id);
        return slot ? slot->as<T>() : sparseEmptyValue<T>();
    }

    /// The field's value for editing in place; an absent field gets a slot holding no value.
    template <typename T>
    T& edit(std::uint16_t id)
    {
        // Readers meet the fields mostly in id order: the new slot goes at the end.
        qsizetype at = qsizetype(m_size);
        if (m_size > 0 && m_slots[m_size - 1].id >= id) {
            at = lowerBound(id);
            if (at < qsizetype(m_size) && m_slots[at].id == id)
                return m_slots[at].as<T>();
        }
        SparseSlot& slot = insertAt(at, id);
        return *new (slot.value) T();
    }

    /// Sets the field; a value that holds nothing removes the slot.
    template <typename T>
    void set(std::uint16_t id, T&& value)
    {
        using V = std::remove_cvref_t<T>;
        if (!value.has_value())
            remove(id);
        else
            edit<V>(id) = std::forward<T>(value);
    }

    void remove(std::uint16_t id)
    {
        const qsizetype at = lowerBound(id);
        if (at == qsizetype(m_size) || m_slots[at].id != id)
            return;
        Layout::ops[id]->destroy(m_slots[at].value);
        for (qsizetype i = at + 1; i < qsizetype(m_size); ++i)
            moveSlot(m_slots[i - 1], m_slots[i]);
        --m_size;
    }

    void clear()
    {
        for (std::uint32_t i = 0; i < m_size; ++i)
            Layout::ops[m_slots[i].id]->destroy(m_slots[i].value);
        m_size = 0;
    }

    /// Room for `count` slots in all, so that a reading fills them without growing.
    void reserve(qsizetype count)
    {
        if (count > qsizetype(m_capacity))
            reallocate(count);
    }
    /// Gives back the room no slot uses.
    void squeeze()
    {
        if (m_capacity > m_size)
            reallocate(qsizetype(m_size));
    }

    qsizetype size() const { return qsizetype(m_size); }
    qsizetype capacity() const { return qsizetype(m_capacity); }
    const SparseSlot* begin() const { return m_slots; }
    const SparseSlot* end() const { return m_slots + m_size; }

    /// Equal when the same fields hold equal values; a slot holding no value counts as absent.
    bool operator==(const SparseFields& other) const
    {
        const SparseSlot* a = begin();
        const SparseSlot* b = other.begin();
        for (;;) {
            while (a != end() && !Layout::ops[a->id]->holds(a->value))
                ++a;
            while (b != other.end() && !Layout::ops[b->id]->holds(b->value))
                ++b;
            if (a == end() || b == other.end())
                return a == end() && b == other.end();
            if (a->id != b->id || !Layout::ops[a->id]->equal(a->value, b->value))
                return false;
            ++a;
            ++b;
        }
    }

private:
    static SparseSlot* allocate(qsizetype count)
    {
        return static_cast<SparseSlot*>(::operator new(std::size_t(count) * sizeof(SparseSlot)));
    }

    const SparseSlot* find(std::uint16_t id) const
    {
        const qsizetype at = lowerBound(id);
        return at < qsizetype(m_size) && m_slots[at].id == id ? m_slots + at : nullptr;
    }

    qsizetype lowerBound(std::uint16_t id) const
    {
        qsizetype low = 0;
        qsizetype high = qsizetype(m_size);
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            if (m_slots[mid].id < id)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }

    static void moveSlot(SparseSlot& to, SparseSlot& from)
    {
        to.id = from.id;
        Layout::ops[from.id]->relocate(to.value, from.value);
    }

    void reallocate(qsizetype capacity)
    {
        SparseSlot* slots = capacity > 0 ? allocate(capacity) : nullptr;
        for (std::uint32_t i = 0; i < m_size; ++i)
            moveSlot(slots[i], m_slots[i]);
        ::operator delete(m_slots);
        m_slots = slots;
        m_capacity = std::uint32_t(capacity);
    }

    SparseSlot& insertAt(qsizetype at, std::uint16_t id)
    {
        if (m_size == m_capacity)
            reallocate(m_capacity < 4 ? 4 : qsizetype(m_capacity) + qsizetype(m_capacity) / 2);
        for (qsizetype i = qsizetype(m_size); i > at; --i)
            moveSlot(m_slots[i], m_slots[i - 1]);
        ++m_size;
        m_slots[at].id = id;
        return m_slots[at];
    }

    SparseSlot* m_slots = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace korvane::records
