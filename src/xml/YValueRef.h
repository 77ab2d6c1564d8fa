// How a typed value receives its initial number: either a carried value, kept inside the typed
// value, or a bound outside variable that the typed value reads and writes directly.
#pragma once

template <class T> class YValueRef
{
public:
    // Carries no value (its set flag clear).
    YValueRef() noexcept : m_value(), m_pointer(&m_value), m_set(false) {}
    // Carries a value.
    YValueRef(T value) noexcept : m_value(value), m_pointer(&m_value), m_set(true) {}
    // Binds the variable; it must outlive every value built from the reference.
    static YValueRef Bind(T& variable) noexcept
    {
        YValueRef reference;
        reference.m_pointer = &variable;
        return reference;
    }

    // A copy of a carried value carries its own copy.
    YValueRef(const YValueRef& other) noexcept
        : m_value(other.m_value), m_pointer(other.IsBound() ? other.m_pointer : &m_value), m_set(other.m_set)
    {
    }
    YValueRef& operator=(const YValueRef& other) noexcept
    {
        m_value = other.m_value;
        m_pointer = other.IsBound() ? other.m_pointer : &m_value;
        m_set = other.m_set;
        return *this;
    }

    bool IsBound() const noexcept { return m_pointer != &m_value; }
    // The bound variable; null when the reference carries its own value.
    T* GetBound() const noexcept { return IsBound() ? m_pointer : nullptr; }
    bool IsSet() const noexcept { return m_set; }
    void SetFlag(bool set) noexcept { m_set = set; }

    // The number in use: the carried value or the bound variable.
    T Get() const noexcept { return *m_pointer; }
    // Stores through the pointer and sets the set flag.
    void Assign(T value) noexcept
    {
        *m_pointer = value;
        m_set = true;
    }
    // Stores without touching the set flag.
    void Put(T value) noexcept { *m_pointer = value; }

private:
    T m_value;
    T* m_pointer;
    bool m_set;
};
