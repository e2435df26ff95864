#pragma once

#include <QByteArray>
#include <QString>

// What the firmware's SMBIOS table says about the computer, as far as the kiosk reports it.
// A value the table lacks, or that a damaged table cannot give, is empty.
struct SmbiosInfo {
    // BIOS Information (type 0)
    QString biosVendor;
    QString biosVersion;
    // System Information (type 1): what WMI's Win32_ComputerSystem(Product) reports
    QString manufacturer;
    QString productName;
    QString serialNumber;
    QString uuid;  // upper case, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; empty when unset
    // Baseboard Information (type 2)
    QString boardManufacturer;
    QString boardProduct;
    QString boardSerialNumber;
    // System Enclosure (type 3)
    QString chassisManufacturer;
    QString chassisSerialNumber;
};

// Reads the table as Windows' GetSystemFirmwareTable('RSMB') hands it over: the
// RawSMBIOSData header (calling method, major and minor version, DMI revision, then the
// table's length as a 32-bit little-endian number) followed by the structures. Each
// structure is its type, its formatted length, a handle, the formatted fields, then its
// strings, each ended by a NUL, the set ended by one more NUL. Only the first structure of
// each type counts. Never reads past `raw`, whatever the lengths inside it claim.
SmbiosInfo parseSmbios(const QByteArray& raw);
