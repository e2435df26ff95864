/*
 * Answers the IDeviceInfo questions from the platform's own sources and packs the answers into the
 * ordered JSON sent with usage events. On Linux each answer is read from small text files under a
 * root directory; on Windows the firmware table is fetched and handed to parseSmbios.
 * platformDeviceInfo picks the implementation at compile time, and getAll works with either
 * through the interface. Nothing is cached, so each call reads its source again.
 */
#include "coleta/device_info.h"

#include "coleta/smbios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

LinuxDeviceInfo::LinuxDeviceInfo(QString root) : m_root(std::move(root)) {}

// The path must have no leading slash: QDir::filePath returns an absolute path unchanged, which
// would bypass m_root and read the real machine in a test.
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
        // 12 is the length of "PRETTY_NAME=". A value of "Ubuntu" in double quotes has 8
        // characters, so mid(1, 6) leaves the bare name.
        QString value = line.mid(12).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

#ifdef Q_OS_WIN
namespace {

// The one call that needs Windows; the table is read by parseSmbios, which is built and
// tested on every platform.
SmbiosInfo readSmbios() {
    // With no buffer the call only returns the size needed; 0 means failure and gives an all-empty
    // SmbiosInfo.
    const UINT size = GetSystemFirmwareTable('RSMB', 0, nullptr, 0);
    if (size == 0)
        return {};
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    // The buffer starts uninitialized, so it is parsed only when exactly the announced number of
    // bytes was written.
    if (GetSystemFirmwareTable('RSMB', 0, buffer.data(), size) != size)
        return {};
    return parseSmbios(buffer);
}

}  // namespace

QString WindowsDevice::serial() const {
    const SmbiosInfo system = readSmbios();
    // parseSmbios leaves uuid empty when its bytes are all 0x00 or 0xFF, which is when the serial
    // number stands in.
    return system.uuid.isEmpty() ? system.serialNumber : system.uuid;
}

QString WindowsDevice::manufacturer() const {
    return readSmbios().manufacturer;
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
    // This key carries the maker's name, not a model.
    map.insert(QStringLiteral("modeloDispositivo"), device.manufacturer());
    map.insert(QStringLiteral("sistemaOperacional"), device.systemName());
    map.insert(QStringLiteral("versaoSistemaOperacional"), device.systemVersion());
    return map;
}

}  // namespace DeviceInfoUtils
