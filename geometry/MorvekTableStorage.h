#pragma once

#include <memory>

namespace Morvek
{

// The storages behind one value table: an owned default storage and, optionally, a replacement storage that takes
// its place. A replacement set from outside stays the caller's; one the table was given to own (by the tables
// creator or by a copy of the table) is freed with the table. S is a storage class with a virtual CreateCopy.
template <class S> class MorvekTableStorage
{
public:
    MorvekTableStorage() : m_default(std::make_unique<S>()) {}
    // Copies of both storages, owned by the new table.
    MorvekTableStorage(const MorvekTableStorage& other) : m_default(other.m_default->CreateCopy())
    {
        if (other.m_replacement != nullptr)
        {
            Adopt(std::unique_ptr<S>(other.m_replacement->CreateCopy()));
        }
    }
    MorvekTableStorage& operator=(const MorvekTableStorage&) = delete;

    // The replacement when there is one, else the default storage.
    S* Active() const { return m_replacement != nullptr ? m_replacement : m_default.get(); }

    // The caller keeps ownership; null or the default storage clears the replacement.
    void Set(S* storage) { m_replacement = storage == m_default.get() ? nullptr : storage; }

    // The storage becomes the owned default one and the replacement is cleared. Null and the current default are
    // refused: adopting either would free what stays in use.
    void Replace(S* storage)
    {
        if (storage == nullptr || storage == m_default.get())
        {
            return;
        }
        m_replacement = nullptr;
        if (storage == m_owned.get())
        {
            static_cast<void>(m_owned.release());
        }
        m_default.reset(storage);
    }

    // Installs an owned replacement.
    void Adopt(std::unique_ptr<S> storage)
    {
        m_replacement = storage.get();
        m_owned = std::move(storage);
    }

private:
    std::unique_ptr<S> m_default;
    S* m_replacement = nullptr;
    std::unique_ptr<S> m_owned;
};

} // namespace Morvek
