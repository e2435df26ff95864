/*
 * Keeps a JSON object as a list of keys with values already turned into JSON text, so toJson only
 * has to join them in order. Every insertion ends in insertRaw, which keeps keys unique.
 */
#include "coleta/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// A scalar as JSON text: wrapped in an array so QJsonDocument can write it, then unwrapped.
QByteArray valueText(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets: [12.5] has 6 characters, so mid(1, 4) gives 12.5.
    return array.mid(1, array.size() - 2);
}
}  // namespace

// The raw text must already be valid JSON, because toJson writes it out unescaped.
void OrderedJsonObject::insertRaw(const QString& key, const QByteArray& raw) {
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            // Replacing in place keeps the key's position: setting a to 3 in {"a":1,"b":2} gives
            // {"a":3,"b":2}.
            entry.second = raw;
            return;
        }
    }
    m_entries.append({key, raw});
}

void OrderedJsonObject::insert(const QString& key, const QJsonValue& value) {
    insertRaw(key, valueText(value));
}

void OrderedJsonObject::insert(const QString& key, const OrderedJsonObject& object) {
    // The nested object is serialized now; later changes to it do not show here.
    insertRaw(key, object.toJson());
}

bool OrderedJsonObject::contains(const QString& key) const {
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList OrderedJsonObject::keys() const {
    QStringList list;
    for (const auto& entry : m_entries)
        list << entry.first;
    return list;
}

void OrderedJsonObject::append(const OrderedJsonObject& other) {
    for (const auto& entry : other.m_entries)
        insertRaw(entry.first, entry.second);
}

QByteArray OrderedJsonObject::toJson() const {
    QByteArray out = "{";
    bool first = true;
    for (const auto& entry : m_entries) {
        if (!first)
            out += ',';
        first = false;
        // Keys go through valueText too, which quotes and escapes them.
        out += valueText(entry.first);
        out += ':';
        out += entry.second;
    }
    out += '}';
    return out;
}
