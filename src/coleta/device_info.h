#pragma once

#include "coleta/ordered_json.h"

#include <QString>
#include <memory>

// What the analytics service is told about the computer the kiosk runs on. Each platform
// answers from its own firmware tables; a value that cannot be read is reported empty
// rather than failing the event.
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    // The machine's firmware UUID, or its serial number when the UUID is empty.
    virtual QString serial() const = 0;
    // The maker of the computer (not its model).
    virtual QString manufacturer() const = 0;
    // Name of the operating system the kiosk runs on: "Windows", "Linux", ...
    virtual QString systemName() const = 0;
    // Its product name and version as the system reports it.
    virtual QString systemVersion() const = 0;
};

// Linux: /sys/class/dmi/id and /etc/os-release under `root` (a test points it at a
// fixture directory).
class LinuxDeviceInfo : public IDeviceInfo {
public:
    explicit LinuxDeviceInfo(QString root = QStringLiteral("/"));
    QString serial() const override;
    QString manufacturer() const override;
    QString systemName() const override;
    QString systemVersion() const override;

private:
    QString readTrimmed(const QString& relativePath) const;
    QString m_root;
};

#ifdef Q_OS_WIN
// Windows: the SMBIOS system information table (GetSystemFirmwareTable), the same source
// WMI's Win32_ComputerSystemProduct and Win32_BIOS read.
class WindowsDevice : public IDeviceInfo {
public:
    QString serial() const override;
    QString manufacturer() const override;
    QString systemName() const override;
    QString systemVersion() const override;
};
#endif

// The implementation for the platform the kiosk was built for.
std::shared_ptr<IDeviceInfo> platformDeviceInfo();

namespace DeviceInfoUtils {
// "versaoProduto", "serialDispositivo", "modeloDispositivo", "sistemaOperacional",
// "versaoSistemaOperacional", in this order.
OrderedJsonObject getAll(const IDeviceInfo& device);
}  // namespace DeviceInfoUtils
