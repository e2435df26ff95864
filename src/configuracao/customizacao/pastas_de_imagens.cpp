/*
 * Supplies the picture picker with its starting folder, its shortcuts and small path operations.
 * Folders cross the interface as file URLs and are turned into local paths for the checks on disk.
 * lembrar() stores the last folder in an INI file and inicial() reads it back, both through
 * arquivoDePreferencias() and the same key. The shortcut list is a snapshot, renewed only when
 * atualizarAtalhos() runs.
 */
#include "configuracao/customizacao/pastas_de_imagens.h"

#include "core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVariantMap>

namespace {
const QString chaveUltimaPasta = QStringLiteral("seletorImagens/ultimaPasta");

// False for an empty path, a missing folder and a path that names a file.
bool pastaExiste(const QString& caminho) {
    return !caminho.isEmpty() && QFileInfo(caminho).isDir();
}

QVariantMap atalho(const QString& nome, const QString& caminho) {
    return QVariantMap{{QStringLiteral("nome"), nome},
                       {QStringLiteral("pasta"), QUrl::fromLocalFile(caminho)}};
}

// Drives a person plugs in: on Linux what is mounted under /media, /run/media or /mnt; on
// Windows every ready drive other than the system's.
bool removivel(const QStorageInfo& volume) {
    // A drive can be listed without being ready to use, such as a card reader with no card in it.
    if (!volume.isValid() || !volume.isReady())
        return false;
#ifdef Q_OS_WIN
    return volume.rootPath() != QDir::rootPath();
#else
    // The closing slash in each prefix matters: "/media/loja/PEN" matches, while "/media" itself
    // and "/mediateca" do not.
    const QString raiz = volume.rootPath();
    return raiz.startsWith(QLatin1String("/media/")) ||
           raiz.startsWith(QLatin1String("/run/media/")) || raiz.startsWith(QLatin1String("/mnt/"));
#endif
}
}  // namespace

// Fills the shortcuts at once, so the first read of the property already has them.
PastasDeImagens::PastasDeImagens(QObject* parent) : QObject(parent) {
    atualizarAtalhos();
}

QString PastasDeImagens::arquivoDePreferencias() {
    return QDir(Settings::dataDir()).filePath(QStringLiteral("preferencias.ini"));
}

QUrl PastasDeImagens::inicial() const {
    const QSettings preferencias(arquivoDePreferencias(), QSettings::IniFormat);
    const QString ultima = preferencias.value(chaveUltimaPasta).toString();
    // The remembered folder may be on a drive that has since been unplugged, so it is checked on
    // each call. The pictures folder comes next and the home folder last, without a check.
    if (pastaExiste(ultima))
        return QUrl::fromLocalFile(ultima);
    const QString imagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pastaExiste(imagens))
        return QUrl::fromLocalFile(imagens);
    return QUrl::fromLocalFile(QDir::homePath());
}

void PastasDeImagens::lembrar(const QUrl& pasta) {
    const QString caminho = pasta.toLocalFile();
    // A URL that is not a local file gives an empty path and is ignored too; the folder stored
    // before stays.
    if (!pastaExiste(caminho))
        return;
    QSettings preferencias(arquivoDePreferencias(), QSettings::IniFormat);
    // Stored as a plain path, because inicial() turns it back into a URL. cleanPath() makes
    // "/home/loja/Imagens/" and "/home/loja/Imagens" the same value.
    preferencias.setValue(chaveUltimaPasta, QDir::cleanPath(caminho));
}

QUrl PastasDeImagens::acima(const QUrl& pasta) const {
    QDir dir(pasta.toLocalFile());
    // An empty path must be caught first: QDir would take it as the working directory and go up
    // from there. cdUp() fails at the root, which gives the empty URL.
    if (pasta.toLocalFile().isEmpty() || !dir.cdUp())
        return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

QString PastasDeImagens::caminho(const QUrl& pasta) const {
    return QDir::toNativeSeparators(pasta.toLocalFile());
}

// Works on the path's text, so "/home/loja/a.png" gives "/home/loja" whether or not the file
// exists.
QUrl PastasDeImagens::pastaDe(const QUrl& arquivo) const {
    return QUrl::fromLocalFile(QFileInfo(arquivo.toLocalFile()).absolutePath());
}

void PastasDeImagens::atualizarAtalhos() {
    QVariantList atalhos;
    // Adds a standard folder only when it exists, so no shortcut leads nowhere. The order of the
    // calls below is the order shown, with the drives last.
    const auto pasta = [&atalhos](const QString& nome, QStandardPaths::StandardLocation onde) {
        const QString caminho = QStandardPaths::writableLocation(onde);
        if (pastaExiste(caminho))
            atalhos << atalho(nome, caminho);
    };
    pasta(QStringLiteral("Imagens"), QStandardPaths::PicturesLocation);
    pasta(QStringLiteral("Pasta pessoal"), QStandardPaths::HomeLocation);
    pasta(QStringLiteral("Downloads"), QStandardPaths::DownloadLocation);
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!removivel(volume))
            continue;
        const QString nome =
            volume.displayName().isEmpty() ? volume.rootPath() : volume.displayName();
        atalhos << atalho(nome, volume.rootPath());
    }
    // The maps are compared by value, so an unchanged set of drives sends no signal and the
    // interface keeps its list as it is.
    if (atalhos == m_atalhos)
        return;
    m_atalhos = atalhos;
    Q_EMIT atalhosChanged();
}
