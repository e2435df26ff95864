#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QString>

// The file's SHA-256 in hex, empty when it cannot be read: tests prove with it that a file
// the kiosk must not change is byte-identical.
inline QByteArray sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}
