#include "coleta/smbios.h"

#include <QList>
#include <optional>

namespace {

constexpr qsizetype headerSize = 8;

// One structure: its formatted area and its strings, both inside the buffer.
struct Structure {
    quint8 type = 0;
    QByteArrayView formatted;
    QList<QByteArrayView> strings;

    quint8 byteAt(qsizetype offset) const {
        return offset < formatted.size() ? quint8(formatted.at(offset)) : 0;
    }
    // The string that the byte at `offset` points to (1-based); 0 or an index past the set
    // gives an empty text.
    QString text(qsizetype offset) const {
        const int index = byteAt(offset);
        if (index < 1 || index > strings.size())
            return {};
        return QString::fromLatin1(strings.at(index - 1)).trimmed();
    }
};

// Reads the structure that starts at `pos` and moves `pos` past it; nothing when the
// table is damaged there (the reading stops).
std::optional<Structure> next(QByteArrayView table, qsizetype& pos) {
    if (table.size() - pos < 4)
        return std::nullopt;
    Structure s;
    s.type = quint8(table.at(pos));
    const qsizetype length = quint8(table.at(pos + 1));
    if (length < 4 || length > table.size() - pos)
        return std::nullopt;
    s.formatted = table.sliced(pos, length);
    qsizetype p = pos + length;
    if (table.size() - p >= 2 && table.at(p) == 0 && table.at(p + 1) == 0) {
        pos = p + 2;  // no strings: the set is the double NUL alone
        return s;
    }
    while (p < table.size()) {
        if (table.at(p) == 0) {
            pos = p + 1;  // the NUL that ends the set
            return s;
        }
        const qsizetype end = table.indexOf('\0', p);
        if (end < 0)
            break;
        s.strings << table.sliced(p, end - p);
        p = end + 1;
    }
    // The table ended inside the string set: keep the complete strings, read no further.
    pos = table.size();
    return s;
}

QString uuidText(QByteArrayView bytes, bool littleEndianFields) {
    bool unset = true;
    for (const char b : bytes)
        unset = unset && (quint8(b) == 0x00 || quint8(b) == 0xFF);
    // All zeros: no UUID; all ones: present but never set.
    if (unset)
        return {};
    QByteArray ordered = bytes.toByteArray();
    // From SMBIOS 2.6 on, the first three fields are stored little-endian (the way WMI and
    // the Linux kernel print them); older tables store them as they are read.
    if (littleEndianFields) {
        std::swap(ordered[0], ordered[3]);
        std::swap(ordered[1], ordered[2]);
        std::swap(ordered[4], ordered[5]);
        std::swap(ordered[6], ordered[7]);
    }
    const QByteArray hex = ordered.toHex().toUpper();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' +
                               hex.mid(16, 4) + '-' + hex.mid(20));
}

}  // namespace

SmbiosInfo parseSmbios(const QByteArray& raw) {
    SmbiosInfo info;
    if (raw.size() < headerSize)
        return info;
    const auto byte = [&raw](qsizetype i) { return quint32(quint8(raw.at(i))); };
    const int major = int(byte(1));
    const int minor = int(byte(2));
    const quint32 declared = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const QByteArrayView table =
        QByteArrayView(raw).sliced(headerSize, qMin<qint64>(declared, raw.size() - headerSize));
    const bool littleEndianUuid = major > 2 || (major == 2 && minor >= 6);

    bool seen[4] = {false, false, false, false};
    qsizetype pos = 0;
    while (const std::optional<Structure> s = next(table, pos)) {
        if (s->type == 127)
            break;
        if (s->type > 3 || seen[s->type])
            continue;
        seen[s->type] = true;
        switch (s->type) {
            case 0:
                info.biosVendor = s->text(0x04);
                info.biosVersion = s->text(0x05);
                break;
            case 1:
                info.manufacturer = s->text(0x04);
                info.productName = s->text(0x05);
                info.serialNumber = s->text(0x07);
                // The UUID came with SMBIOS 2.1; a shorter structure has none.
                if (s->formatted.size() >= 0x18)
                    info.uuid = uuidText(s->formatted.sliced(0x08, 16), littleEndianUuid);
                break;
            case 2:
                info.boardManufacturer = s->text(0x04);
                info.boardProduct = s->text(0x05);
                info.boardSerialNumber = s->text(0x07);
                break;
            case 3:
                info.chassisManufacturer = s->text(0x04);
                info.chassisSerialNumber = s->text(0x07);
                break;
        }
    }
    return info;
}
