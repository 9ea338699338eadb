#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

namespace ps {

// Makes the title of the value at a position of a numeric series.
class RuleTitleSource {
public:
    virtual ~RuleTitleSource() = default;
    virtual QString title(qsizetype position) const = 0;
};

// The titles of a rule's values, read like a list of strings. The titles of an ENUM rule are
// stored; those of a SERIAL rule are made when asked, so that a series of thousands of values
// costs no string per value to load, copy or free.
class RuleTitles {
public:
    RuleTitles() = default;
    RuleTitles(QList<QString> titles) : m_stored(std::move(titles)) {}
    RuleTitles(std::initializer_list<QString> titles) : m_stored(titles) {}
    RuleTitles(qsizetype count, std::shared_ptr<const RuleTitleSource> source)
        : m_count(count), m_source(std::move(source))
    {
    }

    qsizetype size() const { return m_source ? m_count : m_stored.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    QString at(qsizetype position) const
    {
        return m_source ? m_source->title(position) : m_stored.at(position);
    }
    QString operator[](qsizetype position) const { return at(position); }
    // The title at a position, or the fallback outside the list.
    QString value(qsizetype position, const QString& fallback = {}) const
    {
        return position >= 0 && position < size() ? at(position) : fallback;
    }

    QStringList toList() const
    {
        if (!m_source)
            return m_stored;
        QStringList titles;
        titles.reserve(m_count);
        for (qsizetype i = 0; i < m_count; ++i)
            titles.append(m_source->title(i));
        return titles;
    }
    operator QStringList() const { return toList(); }

    friend bool operator==(const RuleTitles& a, const QStringList& b) { return a.toList() == b; }

private:
    QList<QString> m_stored;
    qsizetype m_count = 0;
    std::shared_ptr<const RuleTitleSource> m_source;
};

} // namespace ps
