#pragma once
// The common shape of every walk over the document, so that code which only visits works on any
// of them.

/// The one shape every walk over the document has, so that code which only visits (lookup by
/// name, the host table, property lists) works on any of them without knowing what is walked.
/// Typical use: for (it.First(); !it.IsDone(); it.Next()) { use(it.Current()); }
template <class T>
class it_base {
public:
    virtual ~it_base() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    virtual T Current() const = 0;
};
