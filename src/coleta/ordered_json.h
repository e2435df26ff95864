#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// A JSON object that keeps its keys in insertion order. The analytics service reads the
// body in a fixed key order, and QJsonObject sorts its keys, so the body text is written
// here by hand; scalar values still go through QJsonValue for correct escaping.
class OrderedJsonObject {
public:
    // Adds the key at the end, or replaces its value in place when it is already there.
    void insert(const QString& key, const QJsonValue& value);
    void insert(const QString& key, const OrderedJsonObject& object);

    bool contains(const QString& key) const;
    QStringList keys() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Appends every entry of another object (replacing equal keys in place).
    void append(const OrderedJsonObject& other);

    QByteArray toJson() const;

private:
    void insertRaw(const QString& key, const QByteArray& raw);
    QList<QPair<QString, QByteArray>> m_entries;  // key, value as JSON text
};
