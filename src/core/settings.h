#pragma once

#include <QString>
#include <QStringList>

// Configuration of the kiosk: service addresses, keys and other fixed values. Each value
// is read from its environment variable (TARVIO_...), else from tarvio.ini (next to the
// executable, else in the per-user config directory), else from the system-wide file
// (/etc/tarvio/tarvio.ini, the one the package ships). In the store session (see
// storeSession()) only the environment and the system-wide file count. Values are read on
// every call, so tests can change the environment between cases.
//
// None of these values is ever printed: keys and passwords are secrets.
namespace Settings {

QString pairingUrl();            // TARVIO_PAIRING_URL, e.g. "ws://host/api/v1"
QString pairingKey();            // TARVIO_PAIRING_KEY
QString cloudApiUrl();           // TARVIO_CLOUD_API_URL, without the "/v1" suffix
QString cloudApiKey();           // TARVIO_CLOUD_API_KEY
QString aesKey();                // TARVIO_AES_KEY (32 bytes of text for AES-256)
QString aesIv();                 // TARVIO_AES_IV (16 bytes of text)
QString erpDbPassword();         // TARVIO_ERP_DB_PASSWORD
QString erpDbUser();             // TARVIO_ERP_DB_USER, default "postgres"
QString erpDbSslMode();          // TARVIO_ERP_DB_SSLMODE, default "prefer"
QString erpDbSslRootCert();      // TARVIO_ERP_DB_SSLROOTCERT: the store's root certificate
QString analyticsUrl();          // TARVIO_ANALYTICS_URL
QString analyticsKey();          // TARVIO_ANALYTICS_KEY
QString demoDocument();          // TARVIO_DEMO_DOCUMENT, default "11222333000181"
QString demoAppName();           // TARVIO_DEMO_APP_NAME, default "Loja Demo"
QStringList reachabilityUrls();  // TARVIO_REACHABILITY_URLS, comma-separated
QString dataDir();               // TARVIO_DATA_DIR: databases/, logs/; see defaultDataDir()
QString imagesDir();             // TARVIO_IMAGES_DIR: banner files; default <app data>/images
bool windowed();                 // TARVIO_WINDOWED ("1", "true"): no full screen at start

// The data folder when none is set: the per-user application data folder
// (~/.local/share/Tarvio/Tarvio on Linux, beside the banner pictures), except where a database
// is already found in the working directory's databases/ and none in that folder: earlier
// builds kept a desk install's data in the working directory, and its pairing stays where it
// is.
QString defaultDataDir();

// Settings files that exist but this user cannot read (a desk user outside the group
// that may read /etc/tarvio/tarvio.ini): their keys count as missing, and the messages
// about missing settings name them.
QStringList unreadableFiles();

// The user the kiosk runs as, for messages that tell a technician whose permission is
// missing.
QString userName();

// Reads one value: environment first, then the INI file, then the system-wide file,
// then the default.
QString value(const char* envName, const QString& defaultValue = {});

// Where the INI file is looked for; the first existing one wins. Empty in the store
// session.
QStringList iniCandidates();

// The kiosk runs as the store's service (TARVIO_STORE_SESSION, set by --store-session,
// which the package's unit passes): a file the session's user can write (next to the
// executable, per user) must not re-address the services, so only the environment the
// unit sets and the system-wide file count.
bool storeSession();

// The files iniCandidates() would have offered outside the store session that exist, and
// so are ignored in it: logged once at start.
QStringList ignoredFiles();

// The system-wide INI file, read for a key the INI file above does not hold:
// /etc/tarvio/tarvio.ini (%PROGRAMDATA%\Tarvio\tarvio.ini on Windows).
// TARVIO_SYSTEM_INI replaces the path; the tests set it so that a kiosk installed on the
// test machine does not leak its configuration into them.
QString systemIniPath();

// Throws a Exception with a clear Portuguese text when a required setting is empty.
// `what` names the setting for the staff, e.g. "endereço do serviço de vinculação".
QString require(const QString& value, const QString& what);

// As require(), for the address of one of the maker's services: it must use
// `secureScheme` ("https" or "wss"), except on this computer (localhost, 127.0.0.0/8,
// ::1), where the plain scheme ("http" or "ws") is accepted too. Anything else throws a
// Exception "Configuração inválida: ..." naming `what`.
QString requireSecureUrl(const QString& value, const QString& what, const QString& secureScheme);

// The URL's host is this computer.
bool isLoopbackHost(const QString& host);

}  // namespace Settings
