#pragma once

#include <QList>
#include <cstdint>
#include <initializer_list>

namespace ps {

// The values of a rule, read like a list of numbers. The values of an ENUM rule are stored;
// those of a SERIAL rule are a series worked out when asked, so that a series of thousands of
// values costs nothing to load, copy or free whatever a scheme or menu asks for.
class RuleValueList {
public:
    RuleValueList() = default;
    RuleValueList(QList<int32_t> values) : m_stored(std::move(values)) {}
    RuleValueList(std::initializer_list<int32_t> values) : m_stored(values) {}

    // count values from first on, step apart. Every one of them fits in 32 bits; step is not 0.
    static RuleValueList series(int32_t first, int64_t step, qsizetype count)
    {
        RuleValueList list;
        list.m_first = first;
        list.m_step = step;
        list.m_count = count;
        return list;
    }

    qsizetype size() const { return isSeries() ? m_count : m_stored.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    int32_t at(qsizetype position) const
    {
        return isSeries() ? int32_t(m_first + m_step * position) : m_stored.at(position);
    }
    int32_t operator[](qsizetype position) const { return at(position); }

    // The first or last position that holds the value, or -1. A series holds a value once.
    qsizetype indexOf(int32_t value) const
    {
        return isSeries() ? positionInSeries(value) : m_stored.indexOf(value);
    }
    qsizetype lastIndexOf(int32_t value) const
    {
        return isSeries() ? positionInSeries(value) : m_stored.lastIndexOf(value);
    }
    bool contains(int32_t value) const { return indexOf(value) >= 0; }

    QList<int32_t> toList() const
    {
        if (!isSeries())
            return m_stored;
        QList<int32_t> values;
        values.reserve(m_count);
        for (qsizetype i = 0; i < m_count; ++i)
            values.append(at(i));
        return values;
    }

    friend bool operator==(const RuleValueList& a, const RuleValueList& b)
    {
        return a.toList() == b.toList();
    }

private:
    bool isSeries() const { return m_step != 0; }

    qsizetype positionInSeries(int32_t value) const
    {
        const int64_t distance = int64_t(value) - m_first;
        if (distance % m_step != 0)
            return -1;
        const int64_t position = distance / m_step;
        return position >= 0 && position < m_count ? qsizetype(position) : -1;
    }

    QList<int32_t> m_stored;
    int64_t m_first = 0;
    int64_t m_step = 0;
    qsizetype m_count = 0;
};

} // namespace ps
