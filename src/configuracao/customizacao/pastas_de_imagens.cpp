/*
 * Gives an image picker its folders: where to start, how to move up, what path to show and which
 * shortcuts to offer. lembrar writes the last folder to an INI file in the data directory and
 * inicial reads it back. The shortcuts are rebuilt by atualizarAtalhos from the standard folders
 * and the mounted volumes; deUsuario filters the volumes and atalhosDeUnidades names them. The
 * constructor makes the first list, and later changes to drives appear only when atualizarAtalhos
 * is called again.
 */
#include "configuracao/customizacao/pastas_de_imagens.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVariantMap>

namespace {
// Shared by inicial and lembrar. In the INI file the part before the slash becomes the section and
// the rest the key.
const QString chaveUltimaPasta = QStringLiteral("seletorImagens/ultimaPasta");

bool pastaExiste(const QString& caminho) {
    return !caminho.isEmpty() && QFileInfo(caminho).isDir();
}

QVariantMap atalho(const QString& nome, const QString& caminho) {
    // "nome" and "pasta" are the keys the receiver looks up; the folder is stored as a file URL,
    // not as a plain path.
    return QVariantMap{{QStringLiteral("nome"), nome},
                       {QStringLiteral("pasta"), QUrl::fromLocalFile(caminho)}};
}

// Whether the disk behind a device node ("/dev/sdb1") says it is removable: sysfs keeps
// the flag on the disk, one level above its partitions.
bool discoRemovivel(const QByteArray& dispositivo) {
#ifdef Q_OS_WIN
    Q_UNUSED(dispositivo);
    return false;
#else
    const QString nome = QFileInfo(QString::fromLocal8Bit(dispositivo)).fileName();
    if (nome.isEmpty())
        return false;
    // The entry under /sys/class/block is a link, and the parent of the link itself would not be
    // the disk. Resolving it first makes cdUp on a partition reach its disk.
    QDir dir(QFileInfo(QStringLiteral("/sys/class/block/") + nome).canonicalFilePath());
    // Two levels cover both kinds of node. For "/dev/sdb1" the folder sdb1 has no flag, so the
    // second pass reads the one in sdb; for a whole disk the first pass finds it.
    for (int nivel = 0; nivel < 2 && !dir.path().isEmpty(); ++nivel) {
        QFile f(dir.filePath(QStringLiteral("removable")));
        if (f.open(QIODevice::ReadOnly))
            return f.read(1) == "1";
        if (!dir.cdUp())
            break;
    }
    return false;
#endif
}

bool deUsuario(const UnidadeMontada& u) {
#ifdef Q_OS_WIN
    return u.raiz != QDir::rootPath();
#else
    // Memory, kernel and network file systems hold no pen drive.
    static const QList<QByteArray> virtuais{
        "tmpfs",   "devtmpfs", "proc", "sysfs", "overlay", "squashfs",   "autofs",
        "cgroup2", "nfs",      "nfs4", "cifs",  "9p",      "fuse.portal"};
    if (virtuais.contains(u.tipo))
        return false;
    // udisks mounts a user's drives under /media/<user> or /run/media/<user>: one level
    // below the user's folder, never the folder itself.
    for (const QLatin1String base : {QLatin1String("/media/"), QLatin1String("/run/media/")}) {
        if (u.raiz.startsWith(base)) {
            // What follows the base decides: "/run/media/user/usb" leaves "user/usb", whose slash
            // shows a drive below the user's folder, while "/run/media/user" leaves "user" and is
            // refused.
            const QString resto = u.raiz.mid(base.size());
            return !resto.isEmpty() && (base == QLatin1String("/media/") || resto.contains(u'/'));
        }
    }
    // Under /mnt the system mounts its own disks too: only a removable one is offered.
    return u.raiz.startsWith(QLatin1String("/mnt/")) && u.dispositivoRemovivel;
#endif
}
}  // namespace

QVariantList atalhosDeUnidades(const QList<UnidadeMontada>& unidades) {
    QVariantList atalhos;
    int semRotulo = 0;
    for (const UnidadeMontada& u : unidades) {
        if (!deUsuario(u))
            continue;
        QString nome = u.rotulo.trimmed();
        // Only unlabelled drives advance the counter, so two of them beside a labelled one are
        // called "Pen drive" and "Pen drive 2". A label made of spaces counts as missing.
        if (nome.isEmpty())
            nome = ++semRotulo == 1 ? QStringLiteral("Pen drive")
                                    : QStringLiteral("Pen drive %1").arg(semRotulo);
        atalhos << atalho(nome, u.raiz);
    }
    return atalhos;
}

PastasDeImagens::PastasDeImagens(QObject* parent) : QObject(parent) {
    atualizarAtalhos();
}

QString PastasDeImagens::arquivoDePreferencias() {
    return QDir(Settings::dataDir()).filePath(QStringLiteral("preferencias.ini"));
}

QUrl PastasDeImagens::inicial() const {
    const QSettings preferencias(arquivoDePreferencias(), QSettings::IniFormat);
    const QString ultima = preferencias.value(chaveUltimaPasta).toString();
    // The remembered folder may be gone, for example on a drive since unplugged, so it is tested
    // again before use. The home folder is the last resort and is returned untested.
    if (pastaExiste(ultima))
        return QUrl::fromLocalFile(ultima);
    const QString imagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pastaExiste(imagens))
        return QUrl::fromLocalFile(imagens);
    return QUrl::fromLocalFile(QDir::homePath());
}

void PastasDeImagens::lembrar(const QUrl& pasta) {
    const QString caminho = pasta.toLocalFile();
    // A URL that is not a local file gives an empty path and is ignored, so the previously
    // remembered folder is kept.
    if (!pastaExiste(caminho))
        return;
    QSettings preferencias(arquivoDePreferencias(), QSettings::IniFormat);
    preferencias.setValue(chaveUltimaPasta, QDir::cleanPath(caminho));
}

QUrl PastasDeImagens::acima(const QUrl& pasta) const {
    QDir dir(pasta.toLocalFile());
    // An empty path must be caught separately, because QDir takes it as the current directory and
    // would go up from there. At the root cdUp fails, and the empty URL tells the caller there is
    // nothing above.
    if (pasta.toLocalFile().isEmpty() || !dir.cdUp())
        return {};
    return QUrl::fromLocalFile(dir.absolutePath());
}

QString PastasDeImagens::caminho(const QUrl& pasta) const {
    return QDir::toNativeSeparators(pasta.toLocalFile());
}

QUrl PastasDeImagens::pastaDe(const QUrl& arquivo) const {
    // absolutePath leaves out the file name, so "/home/user/a.png" gives "/home/user".
    return QUrl::fromLocalFile(QFileInfo(arquivo.toLocalFile()).absolutePath());
}

void PastasDeImagens::atualizarAtalhos() {
    QVariantList atalhos;
    const auto pasta = [&atalhos](const QString& nome, QStandardPaths::StandardLocation onde) {
        const QString caminho = QStandardPaths::writableLocation(onde);
        if (pastaExiste(caminho))
            atalhos << atalho(nome, caminho);
    };
    pasta(QStringLiteral("Imagens"), QStandardPaths::PicturesLocation);
    pasta(QStringLiteral("Pasta pessoal"), QStandardPaths::HomeLocation);
    pasta(QStringLiteral("Downloads"), QStandardPaths::DownloadLocation);
    QList<UnidadeMontada> unidades;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        // The braces fill UnidadeMontada by position: root, label, file system type, removable
        // flag. Keep this order in step with the struct.
        unidades.append({volume.rootPath(), volume.name(), volume.fileSystemType(),
                         discoRemovivel(volume.device())});
    }
    atalhos << atalhosDeUnidades(unidades);
    // An unchanged list sends no signal, so repeated calls do not make the screen rebuild its
    // shortcuts.
    if (atalhos == m_atalhos)
        return;
    m_atalhos = atalhos;
    Q_EMIT atalhosChanged();
}
