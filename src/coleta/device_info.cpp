#include "coleta/device_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

LinuxDeviceInfo::LinuxDeviceInfo(QString root) : m_root(std::move(root)) {}

QString LinuxDeviceInfo::readTrimmed(const QString& relativePath) const {
    // Several DMI files are readable by root only; an unreadable one counts as empty.
    QFile file(QDir(m_root).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString LinuxDeviceInfo::serial() const {
    const QString uuid = readTrimmed(QStringLiteral("sys/class/dmi/id/product_uuid"));
    const QString serialNumber = readTrimmed(QStringLiteral("sys/class/dmi/id/product_serial"));
    return uuid.isEmpty() ? serialNumber : uuid;
}

QString LinuxDeviceInfo::manufacturer() const {
    return readTrimmed(QStringLiteral("sys/class/dmi/id/sys_vendor"));
}

QString LinuxDeviceInfo::systemName() const {
    return QStringLiteral("Linux");
}

QString LinuxDeviceInfo::systemVersion() const {
    QFile file(QDir(m_root).filePath(QStringLiteral("etc/os-release")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        QString value = line.mid(12).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

#ifdef Q_OS_WIN
namespace {

struct SmbiosSystem {
    QString manufacturer;
    QString serialNumber;
    QString uuid;
};

// Parses the raw SMBIOS table that GetSystemFirmwareTable('RSMB') returns and reads the
// System Information structure (type 1).
SmbiosSystem readSmbiosSystem() {
    SmbiosSystem result;
    const UINT size = GetSystemFirmwareTable('RSMB', 0, nullptr, 0);
    if (size == 0)
        return result;
    QByteArray buffer(int(size), Qt::Uninitialized);
    if (GetSystemFirmwareTable('RSMB', 0, buffer.data(), size) != size)
        return result;
    // RawSMBIOSData header: 4 bytes of version information, then a 32-bit table length.
    if (buffer.size() < 8)
        return result;
    const auto* raw = reinterpret_cast<const uchar*>(buffer.constData());
    const quint32 length =
        quint32(raw[4]) | quint32(raw[5]) << 8 | quint32(raw[6]) << 16 | quint32(raw[7]) << 24;
    const uchar* p = raw + 8;
    const uchar* end = p + qMin<qsizetype>(length, buffer.size() - 8);
    while (p + 4 <= end) {
        const uchar type = p[0];
        const uchar formatted = p[1];
        if (formatted < 4 || p + formatted > end)
            break;
        // The strings follow the formatted area, each NUL-terminated, ended by a double NUL.
        QList<QByteArray> strings;
        const uchar* s = p + formatted;
        while (s < end && *s) {
            const uchar* start = s;
            while (s < end && *s)
                ++s;
            strings << QByteArray(reinterpret_cast<const char*>(start), int(s - start));
            ++s;
        }
        const uchar* next = s + 1;
        if (s == p + formatted)
            next = s + 2;
        auto text = [&](uchar index) {
            return index >= 1 && index <= strings.size()
                       ? QString::fromLocal8Bit(strings.at(index - 1)).trimmed()
                       : QString();
        };
        if (type == 1 && formatted >= 0x19) {
            result.manufacturer = text(p[0x04]);
            result.serialNumber = text(p[0x07]);
            const uchar* u = p + 0x08;
            bool blank = true;
            for (int i = 0; i < 16; ++i)
                blank = blank && (u[i] == 0x00 || u[i] == 0xFF);
            if (!blank) {
                // The first three fields are little-endian, as WMI prints them.
                result.uuid = QStringLiteral("%1%2%3%4-%5%6-%7%8-%9%10-")
                                  .arg(u[3], 2, 16, QLatin1Char('0'))
                                  .arg(u[2], 2, 16, QLatin1Char('0'))
                                  .arg(u[1], 2, 16, QLatin1Char('0'))
                                  .arg(u[0], 2, 16, QLatin1Char('0'))
                                  .arg(u[5], 2, 16, QLatin1Char('0'))
                                  .arg(u[4], 2, 16, QLatin1Char('0'))
                                  .arg(u[7], 2, 16, QLatin1Char('0'))
                                  .arg(u[6], 2, 16, QLatin1Char('0'))
                                  .arg(u[8], 2, 16, QLatin1Char('0'))
                                  .arg(u[9], 2, 16, QLatin1Char('0'));
                for (int i = 10; i < 16; ++i)
                    result.uuid += QStringLiteral("%1").arg(u[i], 2, 16, QLatin1Char('0'));
                result.uuid = result.uuid.toUpper();
            }
            break;
        }
        if (type == 127)
            break;
        p = next;
    }
    return result;
}

}  // namespace

QString WindowsDevice::serial() const {
    const SmbiosSystem system = readSmbiosSystem();
    return system.uuid.isEmpty() ? system.serialNumber : system.uuid;
}

QString WindowsDevice::manufacturer() const {
    return readSmbiosSystem().manufacturer;
}

QString WindowsDevice::systemName() const {
    return QStringLiteral("Windows");
}

QString WindowsDevice::systemVersion() const {
    return QSysInfo::prettyProductName();
}
#endif

std::shared_ptr<IDeviceInfo> platformDeviceInfo() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsDevice>();
#else
    return std::make_shared<LinuxDeviceInfo>();
#endif
}

namespace DeviceInfoUtils {

OrderedJsonObject getAll(const IDeviceInfo& device) {
    OrderedJsonObject map;
    map.insert(QStringLiteral("versaoProduto"), QCoreApplication::applicationVersion());
    map.insert(QStringLiteral("serialDispositivo"), device.serial());
    map.insert(QStringLiteral("modeloDispositivo"), device.manufacturer());
    map.insert(QStringLiteral("sistemaOperacional"), device.systemName());
    map.insert(QStringLiteral("versaoSistemaOperacional"), device.systemVersion());
    return map;
}

}  // namespace DeviceInfoUtils
