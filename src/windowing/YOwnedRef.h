// An object slot that either owns its object (kind 2, deleted through the virtual destructor when
// the slot is emptied) or only refers to it (any other kind).
#pragma once

#include <cstdint>

#include "core/YObject.h"

class YOwnedRef
{
public:
    static constexpr int32_t KindEmpty = 0;
    static constexpr int32_t KindOwned = 2;

    YOwnedRef() noexcept = default;
    YOwnedRef(int32_t kind, YObject* object) noexcept : m_kind(kind), m_object(object) {}
    // An owning slot cannot be duplicated; it can be handed on.
    YOwnedRef(const YOwnedRef&) = delete;
    YOwnedRef& operator=(const YOwnedRef&) = delete;
    YOwnedRef(YOwnedRef&& other) noexcept : m_kind(other.m_kind), m_object(other.m_object)
    {
        other.m_kind = KindEmpty;
        other.m_object = nullptr;
    }
    YOwnedRef& operator=(YOwnedRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_kind = other.m_kind;
            m_object = other.m_object;
            other.m_kind = KindEmpty;
            other.m_object = nullptr;
        }
        return *this;
    }
    ~YOwnedRef() { Reset(); }

    // Deletes an owned object, then empties the slot.
    void Reset() noexcept
    {
        if (m_kind == KindOwned && m_object != nullptr) {
            delete m_object;
        }
        m_kind = KindEmpty;
        m_object = nullptr;
    }
    // Empties the slot first, so an owned object that was there is not lost.
    void Set(int32_t kind, YObject* object) noexcept
    {
        Reset();
        m_kind = kind;
        m_object = object;
    }

    int32_t GetKind() const noexcept { return m_kind; }
    YObject* GetObject() const noexcept { return m_object; }
    bool IsOwned() const noexcept { return m_kind == KindOwned; }

private:
    int32_t m_kind = KindEmpty;
    YObject* m_object = nullptr;
};
