/*
 * Shows a product picture by turning bytes or an address into a decoded image and painting it
 * centred. A change of picture or limit queues one reload, which decodes the bytes at hand, starts
 * a fetch or empties the item. Fetched bytes are kept so that a new limit needs no second
 * transfer. Decoding runs on a worker thread, and its result comes back through a watcher that
 * sets the image, the implicit size and the status.
 */
#include "home/foto_produto.h"

#include "produto/buscador_de_imagem.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcFotoProduto, "tarvio.home.foto")

FotoProduto::FotoProduto(QQuickItem* parent) : QQuickPaintedItem(parent) {}

FotoProduto::~FotoProduto() {
    delete m_busca;  // aborts a transfer still running
}

void FotoProduto::setImagem(const ProdutoImagemModel& imagem) {
    if (imagem == m_imagem)
        return;
    m_imagem = imagem;
    Q_EMIT imagemChanged();
    agendar();
}

void FotoProduto::setLimite(QSizeF limite) {
    if (limite == m_limite)
        return;
    m_limite = limite;
    Q_EMIT limiteChanged();
    agendar();
}

void FotoProduto::setStatus(Status s) {
    if (s == m_status)
        return;
    m_status = s;
    Q_EMIT statusChanged();
}

// Layout moves `limite` a few times in a row: one decode for all of them.
void FotoProduto::agendar() {
    if (m_agendado)
        return;
    m_agendado = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the reload, so a change made by a handler of its signals can queue
            // another one.
            m_agendado = false;
            recarregar();
        },
        Qt::QueuedConnection);
}

void FotoProduto::recarregar() {
    // Marks earlier decodes as stale: one started under generation 4 is ignored if it finishes
    // when the count is 5.
    ++m_geracao;
    // Nothing to show: blank bytes or a blank address are no picture.
    const bool temImagem = m_imagem.temImagem();
    const QByteArray bytes =
        temImagem ? m_imagem.bytesImagemPrincipal.value_or(QByteArray()) : QByteArray();
    const QString endereco =
        temImagem ? m_imagem.urlImagemPrincipal.value_or(QString()) : QString();
    // Bytes in the record win over the address, so no fetch is started when both are present.
    if (!bytes.isEmpty()) {
        decodificar(bytes);
        return;
    }
    if (endereco.isEmpty()) {
        delete m_busca;
        m_enderecoBuscado.clear();
        m_bytesBuscados.clear();
        m_decodificada = QImage();
        setImplicitSize(0, 0);
        setStatus(Vazia);
        update();
        return;
    }
    if (endereco == m_enderecoBuscado) {
        if (!m_bytesBuscados.isEmpty())
            decodificar(m_bytesBuscados);  // a new size: the bytes are already here
        return;  // still coming, or refused once: not asked again for this product
    }
    delete m_busca;
    m_enderecoBuscado = endereco;
    m_bytesBuscados.clear();
    setStatus(Carregando);
    const BuscadorDeImagem& buscador = m_buscador ? *m_buscador : BuscadorDeImagem::doAplicativo();
    m_busca = buscador.buscar(QUrl(endereco), this);
    connect(m_busca, &BuscaDeImagem::concluida, this, [this](const QByteArray& corpo) {
        // The search is still emitting this signal, so it is destroyed later from the event loop
        // rather than here.
        m_busca->deleteLater();
        m_busca = nullptr;
        m_bytesBuscados = corpo;
        decodificar(corpo);
    });
    connect(m_busca, &BuscaDeImagem::falhou, this, [this] {
        m_busca->deleteLater();
        m_busca = nullptr;
        m_decodificada = QImage();
        setStatus(Indisponivel);
        update();
    });
}

void FotoProduto::decodificar(const QByteArray& bytes) {
    // True when either side is zero or less. The bytes stay stored, and setLimite queues the
    // reload that decodes them.
    if (m_limite.isEmpty()) {
        setStatus(Carregando);  // decoded once the layout gives it room
        return;
    }
    setStatus(Carregando);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    // Device pixels: a limit of 300 x 200 at ratio 1.5 gives a box of 450 x 300. A side that
    // rounds to 0 is raised to 1.
    const QSize caixa = (m_limite * dpr).toSize().expandedTo(QSize(1, 1));
    const quint64 geracao = m_geracao;
    // Drops the earlier watcher, not its work: a decode already running finishes on its thread
    // with nobody listening.
    delete m_decodificacao;
    m_decodificacao = new QFutureWatcher<ImagemSegura::Resultado>(this);
    // Connected before setFuture, so a decode that ends at once is still noticed.
    connect(m_decodificacao, &QFutureWatcherBase::finished, this, [this, geracao, dpr] {
        auto* watcher = m_decodificacao;
        if (geracao != m_geracao || !watcher)
            return;
        const ImagemSegura::Resultado r = watcher->result();
        m_decodificacao = nullptr;
        watcher->deleteLater();
        m_decodificada = r.imagem;
        if (r.imagem.isNull()) {
            qCInfo(lcFotoProduto).noquote() << "Imagem do produto recusada:" << r.motivo;
            setImplicitSize(0, 0);
            setStatus(Indisponivel);
        } else {
            // Back to logical pixels: an image 450 wide at ratio 1.5 asks the layout for 300.
            setImplicitSize(r.imagem.width() / dpr, r.imagem.height() / dpr);
            setStatus(Pronta);
        }
        update();
    });
    // The task holds its own copies of the bytes and box and never touches the item, which may be
    // gone before it ends.
    m_decodificacao->setFuture(
        QtConcurrent::run([bytes, caixa] { return ImagemSegura::decodificar(bytes, caixa); }));
}

void FotoProduto::paint(QPainter* painter) {
    if (m_decodificada.isNull())
        return;
    // An image of 400 x 200 in an item of 300 x 300 becomes 300 x 150, drawn 75 from the top.
    const QSizeF alvo = QSizeF(m_decodificada.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF area((width() - alvo.width()) / 2, (height() - alvo.height()) / 2, alvo.width(),
                      alvo.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area, m_decodificada);
}
