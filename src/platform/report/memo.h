#pragma once
// What the engine measured, kept by its inputs: a plan lays the same texts
// out again and again (the resident's name in 28 compartments, the drug
// names of each week, the captions). Each thread keeps its own answers, a
// few thousand a run, started afresh past that so that a long session's
// memory stays flat. Used by the engine's own sources only.

#include "platform/report/fonts.h"

#include <QHash>

#include <utility>

namespace report {

/// The hash of a font description, for the keys below.
inline size_t hashFont(const FontSpec &f, size_t seed)
{
    return qHashMulti(seed, f.family, f.sizePt, f.bold, f.italic, f.underline);
}

/// The answer kept for key, else compute()'s, kept.
template <class Key, class Value, class Compute>
Value memoised(QHash<Key, Value> &memo, Key key, Compute compute)
{
    const auto it = memo.constFind(key);
    if (it != memo.constEnd())
        return *it;
    if (memo.size() >= 20000)
        memo.clear();
    Value value = compute();
    memo.insert(std::move(key), value);
    return value;
}

} // namespace report
