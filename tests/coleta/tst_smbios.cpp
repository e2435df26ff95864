/*
 * Feeds hand-built SMBIOS blobs to parseSmbios and compares the strings it extracts. The builders
 * nest: le16 and le32 write numbers, structure() makes one table entry, bios() to endOfTable()
 * fill in typical entries, and raw() puts the header in front. The numbers inside the field bytes
 * are positions in the string list beside them, so the two must be edited together. After the
 * table-driven cases, the last test feeds in cut-off and random data.
 */
#include "coleta/smbios.h"

#include <QRandomGenerator>
#include <QTest>

// Firmware tables laid out as GetSystemFirmwareTable('RSMB') returns them, built byte by
// byte here: the parser is the Windows code path that this machine can run.
namespace {

// Low byte first: 0x0102 becomes 02 01.
QByteArray le16(quint16 v) {
    QByteArray b;
    b += char(v & 0xFF);
    b += char(v >> 8);
    return b;
}
// The low half goes first, so 0x00000102 becomes 02 01 00 00.
QByteArray le32(quint32 v) {
    return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16));
}

// type, formatted length, handle, the fields after the 4-byte header, the string set.
QByteArray structure(quint8 type, const QByteArray& fields, const QList<QByteArray>& strings,
                     quint16 handle = 0) {
    QByteArray s;
    s += char(type);
    // Counts the 4-byte header and the fields but not the strings. system() has 23 field bytes,
    // which gives 27. The value has to fit in one byte, so fields may hold at most 251.
    s += char(4 + fields.size());
    s += le16(handle);
    s += fields;
    // A structure without strings still ends in two zero bytes; without them the parser could not
    // find where the next one starts.
    if (strings.isEmpty())
        return s + QByteArray(2, '\0');
    for (const QByteArray& text : strings)
        s += text + '\0';
    // The last string's own terminator plus this zero gives the same two-byte ending.
    return s + '\0';
}

// RawSMBIOSData: calling method, major, minor, DMI revision, table length; then the table.
QByteArray raw(const QByteArray& table, quint8 major = 3, quint8 minor = 4,
               qint64 declaredLength = -1) {
    // Four single bytes and a 32-bit length make an 8-byte header; the random test further down
    // relies on that size.
    QByteArray r;
    r += char(0);
    r += char(major);
    r += char(minor);
    r += char(0);
    // A negative value means the true size. Anything else lets a test declare a length that does
    // not match the table.
    r += le32(quint32(declaredLength < 0 ? table.size() : declaredLength));
    return r + table;
}

// All bytes differ, so a swap is visible: 00112233 reads as 33221100, 4455 as 5544 and 6677 as
// 7766, while the last eight bytes keep their order.
const QByteArray uuidBytes = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

QByteArray bios() {
    // vendor 1, version 2, segment, release date 3, ROM size
    return structure(0, QByteArray("\x01\x02\x00\xF0\x03\x0F", 6),
                     {"American Megatrends Inc.", "1.2.3", "01/02/2023"});
}
// The parameters let a test spoil only the UUID or the manufacturer's string number. The spaces
// around "Dell Inc." are there on purpose: the expected value has none.
QByteArray system(const QByteArray& uuid = uuidBytes, quint8 manufacturerIndex = 1) {
    // manufacturer, product, version, serial, UUID, wake-up type, SKU, family
    QByteArray fields;
    fields += char(manufacturerIndex);
    fields += "\x02\x03\x04";
    fields += uuid;
    fields += "\x06\x05\x06";
    return structure(1, fields,
                     {"  Dell Inc.  ", "OptiPlex 3080", "1.0", "SN-7788", "SKU", "Family"}, 1);
}
// String 2 is the product and string 4 the serial number that the tests look for.
QByteArray board() {
    return structure(2, QByteArray("\x01\x02\x03\x04", 4),
                     {"Dell Inc.", "0X8DW9", "A00", "BOARD-42"}, 2);
}
// The second byte is the chassis type, not a string number. The serial is the fourth byte, 3,
// which selects "CHASSIS-9".
QByteArray chassis() {
    return structure(3, QByteArray("\x01\x03\x02\x03\x04", 5),
                     {"Chassis Maker", "1.0", "CHASSIS-9", "ASSET"}, 3);
}
QByteArray endOfTable() {
    return structure(127, {}, {}, 0xFFFF);
}
QByteArray fullTable() {
    return bios() + system() + board() + chassis() + endOfTable();
}

}  // namespace

class TstSmbios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("biosVendor");
        QTest::addColumn<QString>("boardProduct");
        QTest::addColumn<QString>("chassisSerial");

        const QString dell = QStringLiteral("Dell Inc.");
        const QString serial = QStringLiteral("SN-7788");
        // Stored little-endian in the first three fields from SMBIOS 2.6 on.
        const QString uuid = QStringLiteral("33221100-5544-7766-8899-AABBCCDDEEFF");
        const QString ami = QStringLiteral("American Megatrends Inc.");

        QTest::newRow("a complete table")
            << raw(fullTable()) << dell << serial << uuid << ami << "0X8DW9"
            << "CHASSIS-9";
        // Same bytes as the row above; only the version in the header differs, and below 2.6
        // nothing is swapped.
        QTest::newRow("SMBIOS 2.4: UUID bytes as stored")
            << raw(fullTable(), 2, 4) << dell << serial << "00112233-4455-6677-8899-AABBCCDDEEFF"
            << ami << "0X8DW9"
            << "CHASSIS-9";
        // The exact boundary: 2.6 is the first version that swaps.
        QTest::newRow("SMBIOS 2.6: little-endian fields")
            << raw(fullTable(), 2, 6) << dell << serial << uuid << ami << "0X8DW9"
            << "CHASSIS-9";
        // Only the UUID is dropped; the other values of the same structure stay.
        QTest::newRow("UUID all zeros: none")
            << raw(system(QByteArray(16, '\0'))) << dell << serial << ""
            << ""
            << ""
            << "";
        QTest::newRow("UUID all ones: never set")
            << raw(system(QByteArray(16, '\xFF'))) << dell << serial << ""
            << ""
            << ""
            << "";
        // The 20 zero bytes belong to the formatted part, so the search for the closing pair has
        // to start at offset 24, not at the first zeros met.
        QTest::newRow("a structure without strings before the system")
            << raw(structure(4, QByteArray(20, '\0'), {}) + system()) << dell << serial << uuid
            << ""
            << ""
            << "";
        // There are six strings, so 9 yields an empty manufacturer, and the board structure behind
        // it must still be found.
        QTest::newRow("string index past the set")
            << raw(system(uuidBytes, 9) + board()) << "" << serial << uuid << ""
            << "0X8DW9"
            << "";
        QTest::newRow("string index 0: no string")
            << raw(system(uuidBytes, 0)) << "" << serial << uuid << ""
            << ""
            << "";
        // If the second structure overwrote the first, the manufacturer would become "OptiPlex
        // 3080" and the UUID would be empty.
        QTest::newRow("the first system structure counts")
            << raw(system() + system(QByteArray(16, '\0'), 2)) << dell << serial << uuid << ""
            << ""
            << "";
        QTest::newRow("nothing after the end-of-table structure")
            << raw(bios() + endOfTable() + system()) << ""
            << ""
            << "" << ami << ""
            << "";
        // Header and fields come to 8 bytes, which is where the UUID would begin. The strings are
        // read and the UUID stays empty.
        QTest::newRow("SMBIOS 2.0 system structure: no UUID")
            << raw(structure(1, QByteArray("\x01\x02\x03\x04", 4), {"Acme", "Box", "1", "S1"}), 2,
                   0)
            << "Acme"
            << "S1"
            << ""
            << ""
            << ""
            << "";
        // The system structure declares 27 formatted bytes but only 12 are left, so none of its
        // values are taken.
        QTest::newRow("truncated inside a structure: what came before stays")
            << raw(bios() + system().left(12)) << ""
            << ""
            << "" << ami << ""
            << "";
        // The cut leaves string 1 whole and "Opt" of string 2. The serial is string 4 and is lost,
        // while the UUID sits in the formatted part and survives.
        QTest::newRow("truncated inside the strings: complete strings stay")
            << raw(system().left(system().indexOf("OptiPlex") + 3)) << dell << "" << uuid << ""
            << ""
            << "";
        // The header claims 1 GiB; the parser has to go by the bytes it really has.
        QTest::newRow("declared length past the buffer")
            << raw(bios() + system(), 3, 4, 1 << 30) << dell << serial << uuid << ami << ""
            << "";
        // The system structure is in the buffer but beyond the declared length, so it does not
        // count.
        QTest::newRow("declared length shorter than the table")
            << raw(bios() + system(), 3, 4, bios().size()) << ""
            << ""
            << "" << ami << ""
            << "";
        // A length of 0 is smaller than the header and would not move the parser forward, so it
        // stops and the valid structure behind is not read.
        QTest::newRow("formatted length below 4: stop")
            << raw(bios() + QByteArray("\x01\x02\x00\x00", 4) + system()) << ""
            << ""
            << "" << ami << ""
            << "";
        // 255 bytes are declared with only 5 left.
        QTest::newRow("formatted length past the end: stop")
            << raw(bios() + QByteArray("\x01\xFF\x00\x00\x01", 5)) << ""
            << ""
            << "" << ami << ""
            << "";
        QTest::newRow("header only") << raw({}) << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // The explicit count is needed because the first byte is zero and would end a C string.
        QTest::newRow("shorter than the header") << QByteArray("\x00\x03\x04", 3) << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("empty") << QByteArray() << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void parse() {
        QFETCH(QByteArray, blob);
        // An allocation of exactly this size, so the sanitizer build sees any read past it.
        const QByteArray exact(blob.constData(), blob.size());
        const SmbiosInfo info = parseSmbios(exact);
        QTEST(info.manufacturer, "manufacturer");
        QTEST(info.serialNumber, "serial");
        QTEST(info.uuid, "uuid");
        QTEST(info.biosVendor, "biosVendor");
        QTEST(info.boardProduct, "boardProduct");
        QTEST(info.chassisSerialNumber, "chassisSerial");
    }

    // Covers fields that have no column in parse_data.
    void allFields() {
        const SmbiosInfo info = parseSmbios(raw(fullTable()));
        QCOMPARE(info.biosVersion, QStringLiteral("1.2.3"));
        QCOMPARE(info.productName, QStringLiteral("OptiPlex 3080"));
        QCOMPARE(info.boardManufacturer, QStringLiteral("Dell Inc."));
        QCOMPARE(info.boardSerialNumber, QStringLiteral("BOARD-42"));
        QCOMPARE(info.chassisManufacturer, QStringLiteral("Chassis Maker"));
    }

    // Every prefix of a real table, and random bytes behind a plausible header: empty
    // fields at worst, never a read outside the buffer (the sanitizer build checks that).
    void damagedTablesNeverReadOutside() {
        const QByteArray full = raw(fullTable());
        // Cuts the blob at each possible length, from nothing to the whole of it.
        for (qsizetype n = 0; n <= full.size(); ++n) {
            const QByteArray prefix(full.constData(), n);
            const SmbiosInfo info = parseSmbios(prefix);
            // Only the uncut blob has a known result; for the shorter ones it is enough that the
            // call returns within bounds.
            if (n == full.size())
                QCOMPARE(info.uuid, QStringLiteral("33221100-5544-7766-8899-AABBCCDDEEFF"));
        }
        // A fixed seed repeats the same 2000 inputs on each run, so a failure can be reproduced.
        QRandomGenerator random(14);
        for (int round = 0; round < 2000; ++round) {
            // Between 8 and 207 bytes, so the header is always complete. Its version and declared
            // length are random too.
            QByteArray noise(8 + random.bounded(200), Qt::Uninitialized);
            for (char& c : noise)
                c = char(random.bounded(256));
            // Small formatted lengths and type numbers 0 to 3 are what reach the fields.
            for (qsizetype i = 8; i < noise.size(); i += 7)
                noise[i] = char(random.bounded(5));
            const QByteArray exact(noise.constData(), noise.size());
            // The result is ignored, since random input has no expected value.
            parseSmbios(exact);
        }
    }
};

QTEST_GUILESS_MAIN(TstSmbios)
#include "tst_smbios.moc"
