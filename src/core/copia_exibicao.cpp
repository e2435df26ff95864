/*
 * Serves banner pictures already composed for a given slot size, from raw files on disk. obter
 * takes the turn for the copy's path, tries ler, and only when that fails decodes the banner,
 * passes it through compor and gravar, and prunes older sizes. Threads share the set of busy paths
 * and the last slot size, each under its own mutex. prepararEmSegundoPlano does nothing until
 * setUltimoPedido has stored a size, and then runs obter on the build queue.
 */
#include "core/copia_exibicao.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace CopiaExibicao {

namespace {

// Native byte order: the copies never leave this machine. A new layout or a new way of
// composing gets a new version, and every copy is built again.
struct Cabecalho {
    // Compared with the constant below, so that a foreign file with the right name is rejected.
    char marca[8];
    quint32 versao;
    quint32 largura;
    quint32 altura;
    quint32 bytesPorLinha;
    // The backdrop is part of the key even for an opaque picture: a new colour makes ler reject
    // the copy, and obter builds it again.
    quint32 fundo;
    quint32 reservado;
};
// The struct is written and read as raw memory, so padding would change the file layout: 8 bytes
// of mark plus six 4-byte fields make 32.
static_assert(sizeof(Cabecalho) == 32);

constexpr char marca[8] = {'T', 'A', 'R', 'V', 'B', 'N', 'R', 'R'};
constexpr quint32 versao = 1;
const QString extensao = QStringLiteral(".raw");

// Paths some thread is reading or building right now: the next one waits its turn.
struct Vezes {
    // Guards ocupados and is the mutex that waiters on livre release while they sleep.
    QMutex mutex;
    QWaitCondition livre;
    QSet<QString> ocupados;
};
// Never destroyed: a worker may still be waiting on it while the process ends.
Vezes& vezes() {
    static auto* v = new Vezes;
    return *v;
}

// Holds the turn for one path from construction to destruction. It is not recursive: a thread that
// already holds a path and asks for it again would wait for itself.
class Vez {
public:
    explicit Vez(const QString& caminho) : m_caminho(caminho) {
        Vezes& v = vezes();
        QMutexLocker trava(&v.mutex);
        // A loop, because wakeAll also wakes waiters for other paths, and another thread may take
        // this path first.
        while (v.ocupados.contains(m_caminho))
            v.livre.wait(&v.mutex);
        v.ocupados.insert(m_caminho);
    }
    ~Vez() {
        Vezes& v = vezes();
        QMutexLocker trava(&v.mutex);
        v.ocupados.remove(m_caminho);
        v.livre.wakeAll();
    }
    // A copied Vez would release the path twice, the first time while its work was still going on.
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;

private:
    QString m_caminho;
};

// Size and backdrop sit under one mutex so that a reader gets a matching pair. The size is empty
// until setUltimoPedido runs.
struct Ultimo {
    QMutex mutex;
    QSize tamanho;
    QColor fundo;
};
Ultimo& ultimo() {
    static auto* u = new Ultimo;
    return *u;
}

QThreadPool* novaFila(const char* nome) {
    auto* fila = new QThreadPool;
    fila->setObjectName(QLatin1String(nome));
    fila->setMaxThreadCount(1);
    // A copy half written when the process ends would be left behind as a temporary file:
    // pending builds are dropped and the one under way is let finish.
    if (auto* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, fila, [fila] {
            fila->clear();
            fila->waitForDone();
        });
    }
    return fila;
}

// The id part of "<id>-<w>x<h>.raw".
QString idDoArquivo(const QString& nome) {
    // The last dash is the separator, since ids may hold dashes themselves: "a-b-1920x864.raw"
    // gives "a-b". A name with no dash, or only a leading one, gives an empty id.
    const qsizetype traco = nome.lastIndexOf(u'-');
    return traco > 0 ? nome.left(traco) : QString();
}

// The area of `origem` with the shape of `alvo`, as large as it fits, at its centre.
QRect recorteCentral(QSize origem, QSize alvo) {
    // For a 4000 × 3000 picture and a 1920 × 864 slot the area is 4000 × 1800, placed at (0, 600).
    const QSize area = alvo.scaled(origem, Qt::KeepAspectRatio);
    return QRect(QPoint((origem.width() - area.width()) / 2, (origem.height() - area.height()) / 2),
                 area);
}

QImage escalar(const QImage& imagem, QSize tamanho) {
    // The crop already has the slot's shape to within a pixel of rounding, so ignoring the ratio
    // fills the slot exactly instead of leaving a thin strip.
    return imagem.scaled(tamanho.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

// A decode leaves its large buffers to the allocator, which keeps them for the process
// unless asked to give them back.
void devolverMemoria() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Keeps the copy just made and the newest of the other sizes; removes the rest.
void podarTamanhos(const QString& id, const QString& mantido) {
    QDir dir(pasta());
    // QDir::Time lists the newest first, by modification time. Reading a copy does not renew it,
    // so "newest" means last built, not last shown.
    QFileInfoList copias =
        dir.entryInfoList({id + QStringLiteral("-*") + extensao}, QDir::Files, QDir::Time);
    bool outraMantida = false;
    for (const QFileInfo& copia : std::as_const(copias)) {
        if (copia.absoluteFilePath() == QFileInfo(mantido).absoluteFilePath())
            continue;
        // The pattern alone is too wide: "12-*.raw" also matches "12-7-1920x864.raw", which
        // belongs to id "12-7".
        if (idDoArquivo(copia.fileName()) != id)
            continue;
        if (!outraMantida) {
            outraMantida = true;
            continue;
        }
        QFile::remove(copia.absoluteFilePath());
    }
}

}  // namespace

QString pasta() {
    return QDir(Settings::dataDir()).filePath(QStringLiteral("cache/banners"));
}

QString caminho(const QString& id, QSize tamanho) {
    return QDir(pasta()).filePath(
        QStringLiteral("%1-%2x%3").arg(id).arg(tamanho.width()).arg(tamanho.height()) + extensao);
}

QImage compor(const QImage& banner, QSize tamanho, const QColor& fundo) {
    if (banner.isNull() || tamanho.isEmpty())
        return {};
    // Eight bits per channel before any scaling: a 16-bit photo would scale at twice the
    // cost and memory for nothing the screen can show.
    const QImage fonte = banner.convertToFormat(
        banner.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage saida(tamanho, QImage::Format_RGB32);
    if (saida.isNull())
        return {};
    // The backdrop's alpha is dropped, so the result is opaque and agrees with the rgb() value
    // that gravar stores and ler compares.
    saida.fill(QColor(fundo.rgb()));
    QPainter pintor(&saida);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    // Trimmed at its centre to the slot's shape, edge to edge at every aspect ratio.
    pintor.drawImage(QRect(QPoint(), tamanho),
                     escalar(fonte.copy(recorteCentral(fonte.size(), tamanho)), tamanho));
    return saida;
}

QImage ler(const QString& caminhoCopia, QSize tamanho, const QColor& fundo, bool* valida,
           bool soVerificar) {
    // Set to false up front so that each early return below means "not usable". With soVerificar
    // the returned image is null even for a good copy, and only this flag tells the difference.
    if (valida)
        *valida = false;
    QFile arquivo(caminhoCopia);
    if (tamanho.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
        return {};
    Cabecalho c{};
    if (arquivo.read(reinterpret_cast<char*>(&c), sizeof c) != qint64(sizeof c))
        return {};
    const quint32 bytesPorLinha = quint32(tamanho.width()) * 4;
    // The size test catches a truncated file without reading its pixels: a 1920 × 864 copy must
    // have 32 + 7680 × 864 = 6,635,552 bytes.
    if (std::memcmp(c.marca, marca, sizeof marca) != 0 || c.versao != versao ||
        c.largura != quint32(tamanho.width()) || c.altura != quint32(tamanho.height()) ||
        c.bytesPorLinha != bytesPorLinha || c.fundo != fundo.rgb() ||
        arquivo.size() != qint64(sizeof c) + qint64(bytesPorLinha) * c.altura)
        return {};
    if (soVerificar) {
        if (valida)
            *valida = true;
        return {};
    }
    QImage imagem(tamanho, QImage::Format_RGB32);
    if (imagem.isNull())
        return {};
    // The file holds rows without padding. When the image's rows are laid out the same way, one
    // read fills them all; otherwise each row is read into its own place.
    if (imagem.bytesPerLine() == qsizetype(bytesPorLinha)) {
        const qint64 total = qint64(bytesPorLinha) * c.altura;
        if (arquivo.read(reinterpret_cast<char*>(imagem.bits()), total) != total)
            return {};
    } else {
        for (int y = 0; y < tamanho.height(); ++y) {
            if (arquivo.read(reinterpret_cast<char*>(imagem.scanLine(y)), bytesPorLinha) !=
                qint64(bytesPorLinha))
                return {};
        }
    }
    if (valida)
        *valida = true;
    return imagem;
}

bool gravar(const QString& caminhoCopia, const QImage& imagem, const QColor& fundo, QString* erro) {
    const auto falhou = [erro](const QString& texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    // Other formats are refused because the file layout assumes four bytes per pixel, and ler
    // loads them as RGB32.
    if (imagem.isNull() || imagem.format() != QImage::Format_RGB32)
        return falhou(QStringLiteral("imagem vazia"));
    if (!QDir().mkpath(QFileInfo(caminhoCopia).absolutePath()))
        return falhou(QStringLiteral("não foi possível criar %1")
                          .arg(QFileInfo(caminhoCopia).absolutePath()));
    // QSaveFile writes to a temporary file and replaces the target in commit(). Leaving before
    // that discards the new data and keeps the earlier copy.
    QSaveFile arquivo(caminhoCopia);
    if (!arquivo.open(QIODevice::WriteOnly))
        return falhou(arquivo.errorString());
    // Zeroed first, so reservado reaches the file as 0.
    Cabecalho c{};
    std::memcpy(c.marca, marca, sizeof marca);
    c.versao = versao;
    c.largura = quint32(imagem.width());
    c.altura = quint32(imagem.height());
    c.bytesPorLinha = quint32(imagem.width()) * 4;
    c.fundo = fundo.rgb();
    bool ok = arquivo.write(reinterpret_cast<const char*>(&c), sizeof c) == qint64(sizeof c);
    for (int y = 0; ok && y < imagem.height(); ++y)
        ok = arquivo.write(reinterpret_cast<const char*>(imagem.constScanLine(y)),
                           c.bytesPorLinha) == qint64(c.bytesPorLinha);
    if (!ok || !arquivo.commit())
        return falhou(arquivo.errorString());
    return true;
}

Resultado obter(const Pedido& pedido, bool soGarantir) {
    Resultado r;
    if (pedido.id.isEmpty() || pedido.tamanho.isEmpty()) {
        r.erro = QStringLiteral("banner sem identificador ou tamanho");
        return r;
    }
    const QString destino = caminho(pedido.id, pedido.tamanho);
    // Held through decoding and writing until obter returns, so a second thread asking for this
    // copy waits and then finds it with ler. The variable needs its name: an unnamed temporary
    // would give the turn back at once.
    const Vez vez(destino);
    bool valida = false;
    r.imagem = ler(destino, pedido.tamanho, pedido.fundo, &valida, soGarantir);
    if (valida)
        return r;

    QImageReader leitor(pedido.arquivo);
    leitor.setAutoTransform(true);
    QImage banner = leitor.read();
    if (banner.isNull()) {
        r.erro = QStringLiteral("Não foi possível abrir a imagem %1 (%2)")
                     .arg(pedido.arquivo, leitor.errorString());
        return r;
    }
    r.imagem = compor(banner, pedido.tamanho, pedido.fundo);
    // Frees the full-size decode before the copy is written to disk.
    banner = QImage();
    // Records that a decode took place, so it is true even when compor then runs out of memory.
    r.construida = true;
    QString erro;
    if (r.imagem.isNull()) {
        r.erro =
            QStringLiteral("Memória insuficiente para preparar a imagem %1").arg(pedido.arquivo);
    } else if (!gravar(destino, r.imagem, pedido.fundo, &erro)) {
        // Shown all the same; built again next time.
        qWarning().noquote() << "Cópia de exibição não gravada:" << destino << erro;
    } else {
        podarTamanhos(pedido.id, destino);
    }
    if (soGarantir)
        r.imagem = QImage();
    // Comes after the images are released, since only freed memory can go back to the system.
    devolverMemoria();
    return r;
}

void remover(const QString& id) {
    if (id.isEmpty())
        return;
    QDir dir(pasta());
    const QStringList copias = dir.entryList({id + QStringLiteral("-*") + extensao}, QDir::Files);
    for (const QString& nome : copias) {
        if (idDoArquivo(nome) == id && !dir.remove(nome))
            qWarning().noquote() << "Não foi possível apagar a cópia" << dir.filePath(nome);
    }
}

void removerAlheias(const QSet<QString>& vivos) {
    QDir dir(pasta());
    const QStringList copias = dir.entryList({QStringLiteral("*") + extensao}, QDir::Files);
    // vivos must list every living banner: an id left out loses its copies, and an empty set
    // clears the folder of .raw files whose deletion succeeds.
    for (const QString& nome : copias) {
        if (!vivos.contains(idDoArquivo(nome)))
            dir.remove(nome);
    }
}

void setUltimoPedido(QSize tamanho, const QColor& fundo) {
    Ultimo& u = ultimo();
    QMutexLocker trava(&u.mutex);
    u.tamanho = tamanho;
    u.fundo = fundo;
}

void prepararEmSegundoPlano(const QString& id, const QString& arquivo) {
    // Size and backdrop are fixed at the time of the call; a slot resized while the task waits in
    // the queue does not change them.
    Pedido pedido{id, arquivo, {}, {}};
    {
        Ultimo& u = ultimo();
        QMutexLocker trava(&u.mutex);
        pedido.tamanho = u.tamanho;
        pedido.fundo = u.fundo;
    }
    if (pedido.tamanho.isEmpty())
        return;
    // The request is captured by value because the task runs after this function has returned.
    // Failures reach only the log.
    filaPreparo()->start([pedido] {
        const Resultado r = obter(pedido, true);
        if (!r.erro.isEmpty())
            qWarning().noquote() << "Banner sem cópia de exibição:" << r.erro;
    });
}

QThreadPool* filaLeitura() {
    // Created on the first call, which C++ runs once even if several threads arrive together, and
    // kept until the process ends.
    static QThreadPool* fila = novaFila("tarvio-banners-leitura");
    return fila;
}

QThreadPool* filaPreparo() {
    static QThreadPool* fila = novaFila("tarvio-banners-preparo");
    return fila;
}

}  // namespace CopiaExibicao
