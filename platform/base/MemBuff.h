// Typed heap buffers and owning holders for every pixel, sample and string buffer.
//
// CMemBuffBase<T> owns its block (malloc'd, so Resize can keep contents with realloc); it is used
// by value inside its owner and never copied. A null block always goes with a count of 0, except
// that Resize(n <= 0) records n while keeping the block. Not thread-safe; one owner thread.
#pragma once

#include "wintypes.h"

#include <cstdlib>
#include <cstring>
#include <new>

template <typename T> class CMemBuffBase
{
  public:
    explicit CMemBuffBase(int n = 0)
    {
        if (n > 0)
            Resize(n);
    }
    CMemBuffBase(const CMemBuffBase&) = delete;
    CMemBuffBase& operator=(const CMemBuffBase&) = delete;

    virtual ~CMemBuffBase() { std::free(m_pBuff); }

    // Reallocates only when n > 0 and differs from the count; contents survive up to the smaller size.
    virtual T* Resize(int n)
    {
        if (n > 0 && n != m_count) {
            void* grown = std::realloc(m_pBuff, static_cast<std::size_t>(n) * sizeof(T));
            if (!grown)
                std::free(m_pBuff);
            m_pBuff = static_cast<T*>(grown);
        }
        m_count = n;
        if (!m_pBuff)
            m_count = 0;
        return m_pBuff;
    }

    // Grows to minCount when smaller; never shrinks.
    virtual T* GetBuffer(int minCount)
    {
        if (m_count < minCount)
            return Resize(minCount);
        return m_pBuff;
    }

    virtual BOOL Fill(int byteValue) { return Fill(byteValue, m_count); }

    virtual BOOL Fill(int byteValue, int n)
    {
        if (!m_pBuff || m_count < n || n < 0)
            return FALSE;
        std::memset(m_pBuff, byteValue, static_cast<std::size_t>(n) * sizeof(T));
        return TRUE;
    }

    virtual BOOL CopyFrom(const CMemBuffBase<T>& other) { return Copy(other.m_pBuff, other.GetCount()); }

    // Does not grow: n must not exceed the count (callers size the buffer first).
    virtual BOOL Copy(const T* src, int n)
    {
        if (!m_pBuff || n < 0 || n > m_count || (n > 0 && !src))
            return FALSE;
        if (n > 0)
            std::memmove(m_pBuff, src, static_cast<std::size_t>(n) * sizeof(T));
        return TRUE;
    }

    virtual int GetCount() const { return m_count; }
    virtual int GetBytes() const { return m_count * static_cast<int>(sizeof(T)); }

    virtual void Free()
    {
        std::free(m_pBuff);
        m_pBuff = nullptr;
        m_count = 0;
    }

    T* m_pBuff = nullptr;

  private:
    int m_count = 0;
};

// Owns one heap object, deleted through its virtual destructor.
template <typename T> class CMemBuffClassBase
{
  public:
    CMemBuffClassBase() = default;
    CMemBuffClassBase(const CMemBuffClassBase&) = delete;
    CMemBuffClassBase& operator=(const CMemBuffClassBase&) = delete;

    virtual ~CMemBuffClassBase() { delete m_pClass; }

    virtual void Release()
    {
        delete m_pClass;
        m_pClass = nullptr;
    }

    virtual void Attach(T* object)
    {
        Release();
        m_pClass = object;
    }

    T* m_pClass = nullptr;
};

// Creates its object at once; a failed allocation throws to the creator of the holder.
template <typename T> class CMemBuffClassBaseConst : public CMemBuffClassBase<T>
{
  public:
    CMemBuffClassBaseConst() { this->m_pClass = new T; }
};
