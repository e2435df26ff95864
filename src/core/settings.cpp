/*
 * Resolves configuration values on demand and keeps none of them between calls. value() is the
 * core: it asks the environment, then the first per-user tarvio.ini that exists, then the
 * system-wide file, and falls back to the default; the simple getters just hand it a variable
 * name. storeSession() takes the per-user files out of that path by leaving iniCandidates() empty.
 * require() and requireSecureUrl() check a value the caller already holds and throw an Exception
 * worded for the staff, with unreadableFiles() and userName() supplying the details.
 */
#include "core/settings.h"

#include "core/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace Settings {

namespace {
// The INI key is the environment name without the prefix, in lower case
// (TARVIO_PAIRING_URL -> pairing_url).
QString iniKey(const char* envName) {
    QString key = QString::fromLatin1(envName);
    // The prefix is seven characters long; a name without it is only lowered.
    if (key.startsWith(QLatin1String("TARVIO_")))
        key = key.mid(7);
    return key.toLower();
}

// Tried rather than read from the permission bits: that is what the reading will meet.
bool readable(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// Relative to a data folder; defaultDataDir() looks for it under both candidates.
const QString databaseInDataDir = QStringLiteral("databases/ombrel.db");
}  // namespace

bool storeSession() {
    // Read straight from the environment, not through value(): value() asks iniCandidates(), which
    // asks this function, so the call would never end. It also means that no INI file can switch
    // the store session on or off.
    const QString v = qEnvironmentVariable("TARVIO_STORE_SESSION").trimmed().toLower();
    return v == u"1" || v == u"true" || v == u"yes" || v == u"sim";
}

namespace {
QStringList userFiles() {
    QStringList candidates;
    // applicationDirPath() needs the application object. Before one exists, only the per-user
    // config folder is offered.
    if (QCoreApplication::instance())
        candidates
            << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvio.ini"));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty())
        candidates << QDir(config).filePath(QStringLiteral("tarvio.ini"));
    return candidates;
}
}  // namespace

QStringList iniCandidates() {
    return storeSession() ? QStringList() : userFiles();
}

QStringList ignoredFiles() {
    QStringList files;
    if (!storeSession())
        return files;
    // Asks userFiles() directly, since iniCandidates() is empty in the very session this list is
    // for.
    for (const QString& path : userFiles())
        if (QFileInfo::exists(path))
            files << path;
    return files;
}

QString systemIniPath() {
    // A variable set to empty text gives an empty path, which value() and unreadableFiles() take
    // as no system-wide file at all.
    if (qEnvironmentVariableIsSet("TARVIO_SYSTEM_INI"))
        return qEnvironmentVariable("TARVIO_SYSTEM_INI");
#ifdef Q_OS_WIN
    const QString programData = qEnvironmentVariable("PROGRAMDATA");
    return programData.isEmpty() ? QString()
                                 : QDir(programData).filePath(QStringLiteral("Tarvio/tarvio.ini"));
#else
    return QStringLiteral("/etc/tarvio/tarvio.ini");
#endif
}

QString value(const char* envName, const QString& defaultValue) {
    // Being set is what counts, not having content: TARVIO_ERP_DB_USER set to nothing yields an
    // empty user, not "postgres", and the files are not consulted.
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    const QString key = iniKey(envName);
    for (const QString& path : iniCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        QSettings ini(path, QSettings::IniFormat);
        const QVariant v = ini.value(key);
        // A key that is present but empty is still valid, so it too hides the system-wide file and
        // the default.
        if (v.isValid())
            return v.toString();
        // The first file that exists ends the search even when it lacks the key. With tarvio.ini
        // both beside the executable and in the config folder, the second is never opened, and the
        // lookup goes on to the system-wide file.
        break;
    }
    // The store-wide file the technician filled in: below a per-user file, so staff can
    // still override one value without copying the rest.
    if (const QString path = systemIniPath(); !path.isEmpty() && QFileInfo::exists(path)) {
        QSettings ini(path, QSettings::IniFormat);
        const QVariant v = ini.value(key);
        if (v.isValid())
            return v.toString();
    }
    return defaultValue;
}

QString pairingUrl() {
    return value("TARVIO_PAIRING_URL");
}
QString pairingKey() {
    return value("TARVIO_PAIRING_KEY");
}
QString cloudApiUrl() {
    return value("TARVIO_CLOUD_API_URL");
}
QString cloudApiKey() {
    return value("TARVIO_CLOUD_API_KEY");
}
QString aesKey() {
    return value("TARVIO_AES_KEY");
}
QString aesIv() {
    return value("TARVIO_AES_IV");
}
QString erpDbPassword() {
    return value("TARVIO_ERP_DB_PASSWORD");
}
QString erpDbUser() {
    return value("TARVIO_ERP_DB_USER", QStringLiteral("postgres"));
}
QString erpDbSslMode() {
    return value("TARVIO_ERP_DB_SSLMODE", QStringLiteral("prefer"));
}
QString erpDbSslRootCert() {
    return value("TARVIO_ERP_DB_SSLROOTCERT");
}
QString analyticsUrl() {
    return value("TARVIO_ANALYTICS_URL");
}
QString analyticsKey() {
    return value("TARVIO_ANALYTICS_KEY");
}
QString demoDocument() {
    return value("TARVIO_DEMO_DOCUMENT", QStringLiteral("11222333000181"));
}
QString demoAppName() {
    return value("TARVIO_DEMO_APP_NAME", QStringLiteral("Loja Demo"));
}

QStringList reachabilityUrls() {
    const QString raw = value("TARVIO_REACHABILITY_URLS",
                              QStringLiteral("https://www.google.com,https://www.cloudflare.com,"
                                             "https://www.microsoft.com"));
    QStringList urls;
    // Blank entries are dropped, so "a, ,b" gives a and b. A setting that holds only blanks or
    // commas gives an empty list, not the default addresses.
    for (const QString& part : raw.split(u',', Qt::SkipEmptyParts)) {
        const QString url = part.trimmed();
        if (!url.isEmpty())
            urls << url;
    }
    return urls;
}

QString dataDir() {
    const QString dir = value("TARVIO_DATA_DIR");
    return dir.isEmpty() ? defaultDataDir() : dir;
}

QString defaultDataDir() {
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString workingDir = QDir::currentPath();
    if (perUser.isEmpty())
        return workingDir;
    // Both tests are needed: once the per-user folder has a database of its own, it wins, and the
    // folder the kiosk happens to be started from no longer matters.
    if (QFileInfo::exists(QDir(workingDir).filePath(databaseInDataDir)) &&
        !QFileInfo::exists(QDir(perUser).filePath(databaseInDataDir)))
        return workingDir;
    return perUser;
}

QString userName() {
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        return user;
    if (const QString windowsUser = qEnvironmentVariable("USERNAME"); !windowsUser.isEmpty())
        return windowsUser;
        // A service's environment may name no user at all: ask the system who this is.
#ifdef Q_OS_WIN
    wchar_t nome[257];
    DWORD tamanho = 257;
    // On success the size includes the closing null: "loja" reports 5 and 4 characters are kept. A
    // size of 1 is an empty name and falls through to the placeholder.
    if (GetUserNameW(nome, &tamanho) && tamanho > 1)
        return QString::fromWCharArray(nome, int(tamanho) - 1);
    return QStringLiteral("(desconhecido)");
#else
    // The effective user is the one whose rights decide which files can be opened.
    const uid_t uid = geteuid();
    if (const passwd* pw = getpwuid(uid); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // An account with no entry in the user database still gets a usable label, such as "uid 1001".
    return QStringLiteral("uid %1").arg(uid);
#endif
}

QStringList unreadableFiles() {
    QStringList files;
    // Only the first per-user file that exists is ever read.
    for (const QString& path : iniCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        if (!readable(path))
            files << path;
        // Stops at the same file value() would stop at, so a file that is never consulted is not
        // blamed for a missing key.
        break;
    }
    if (const QString path = systemIniPath();
        !path.isEmpty() && QFileInfo::exists(path) && !readable(path))
        files << path;
    return files;
}

QString imagesDir() {
    const QString dir = value("TARVIO_IMAGES_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("images"));
}

bool windowed() {
    const QString v = value("TARVIO_WINDOWED").trimmed().toLower();
    return v == u"1" || v == u"true" || v == u"yes" || v == u"sim";
}

QString require(const QString& v, const QString& what) {
    // Text made only of blanks counts as missing, but an accepted value is returned as given, not
    // trimmed.
    if (!v.trimmed().isEmpty())
        return v;
    // The value may well be in a file this user cannot read: that, not a missing key, is
    // what has to be fixed.
    if (const QStringList unreadable = unreadableFiles(); !unreadable.isEmpty())
        throw Exception(
            QStringLiteral("Configuração ausente: %1. O arquivo de configuração %2 existe, mas "
                           "o usuário %3 não tem permissão para lê-lo. Peça ao técnico para "
                           "incluir o usuário no grupo tarvio (adduser %3 tarvio) ou para "
                           "ajustar as permissões do arquivo.")
                .arg(what, QDir::toNativeSeparators(unreadable.constFirst()), userName()));
    throw Exception(QStringLiteral("Configuração ausente: %1. Ajuste o arquivo "
                                   "tarvio.ini ou a variável de ambiente.")
                        .arg(what));
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QUrl gives an IPv6 host in its shortest form, without brackets.
    if (host == u"::1")
        return true;
    // Four parts are required, so a name such as 127.0.0.1.example.com, with six, is not taken for
    // this computer.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        // toInt() alone would accept a leading sign, as in "+1", so the first character must be a
        // digit as well. Each part must lie in 0 to 255.
        if (!ok || n < 0 || n > 255 || part.isEmpty() || !part.front().isDigit())
            return false;
    }
    return parts.constFirst().toInt() == 127;
}

QString requireSecureUrl(const QString& v, const QString& what, const QString& secureScheme) {
    // Runs first so that an empty value is reported as missing, not as having the wrong scheme.
    require(v, what);
    const QUrl url(v.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "https" -> "http", "wss" -> "ws".
    const QString plainScheme = secureScheme.chopped(1);
    const bool secure = scheme == secureScheme;
    const bool local = scheme == plainScheme && isLoopbackHost(url.host());
    if (!url.isValid() || url.host().isEmpty() || !(secure || local))
        throw Exception(
            QStringLiteral("Configuração inválida: %1 precisa começar com %2:// (%3:// só é "
                           "aceito para este computador). Ajuste o arquivo tarvio.ini.")
                .arg(what, secureScheme, plainScheme));
    return v;
}

}  // namespace Settings
