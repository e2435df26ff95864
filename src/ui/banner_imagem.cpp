#include "ui/banner_imagem.h"

#include "core/copia_exibicao.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>
#include <cmath>
#include <utility>

BannerImagem::BannerImagem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    m_assentar.setSingleShot(true);
    // A window dragged to a new size passes through dozens of sizes: only the last one
    // gets a copy.
    m_assentar.setInterval(250);
    connect(&m_assentar, &QTimer::timeout, this, &BannerImagem::carregar);
}

BannerImagem::~BannerImagem() {
    // A read still waiting in the queue sees a newer number and skips its work; the job shares
    // ownership of m_vigente, so it can look after the item is gone.
    m_vigente->store(++m_geracao);
}

void BannerImagem::setChave(const QString& v) {
    if (m_chave == v)
        return;
    m_chave = v;
    m_trocouFonte = true;
    Q_EMIT chaveChanged();
    pedirCarga();
}

void BannerImagem::setArquivo(const QString& v) {
    if (m_arquivo == v)
        return;
    m_arquivo = v;
    m_trocouFonte = true;
    Q_EMIT arquivoChanged();
    pedirCarga();
}

void BannerImagem::setFundo(const QColor& v) {
    if (m_fundo == v)
        return;
    m_fundo = v;
    Q_EMIT fundoChanged();
    pedirCarga();
}

void BannerImagem::setStatus(Status s) {
    if (m_status == s)
        return;
    m_status = s;
    Q_EMIT statusChanged();
}

QSize BannerImagem::pixelsDoItem() const {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The 0.01 absorbs floating-point error before rounding up: 100 × 1.1 comes out slightly above
    // 110, which ceil alone would make 111.
    return QSize(int(std::ceil(width() * dpr - 0.01)), int(std::ceil(height() * dpr - 0.01)));
}

// Several properties change together (a slot gets its next banner): one load for all.
void BannerImagem::pedirCarga() {
    if (m_cargaPedida)
        return;
    m_cargaPedida = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a property changed by a signal handler during carregar() can
            // queue another load.
            m_cargaPedida = false;
            carregar();
        },
        Qt::QueuedConnection);
}

void BannerImagem::geometryChange(const QRectF& novo, const QRectF& antigo) {
    QQuickItem::geometryChange(novo, antigo);
    if (novo.size() == antigo.size())
        return;
    // Until a first usable size is known there is no picture to stretch, so the load is not
    // delayed; later changes restart the timer.
    if (m_tamanhoPixels.isEmpty())
        pedirCarga();
    else
        m_assentar.start();
    update();
}

void BannerImagem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if ((change == ItemSceneChange && value.window) || change == ItemDevicePixelRatioHasChanged)
        pedirCarga();
    if (change == ItemVisibleHasChanged && value.boolValue &&
        std::exchange(m_redesenharAoMostrar, false))
        update();
}

// A hidden banner (the slot waiting off screen) is drawn when it shows, in the frame that
// shows it. A frame that changes nothing on screen is one a compositor that redraws only what
// changed never answers (cage), and the window would stop presenting after it.
void BannerImagem::redesenhar() {
    if (isVisible()) {
        update();
        return;
    }
    m_redesenharAoMostrar = true;
}

void BannerImagem::releaseResources() {
    // The scene graph dropped the texture with the window: the picture comes back when the
    // item is shown again.
    m_tamanhoTextura = {};
    if (m_status == Pronto)
        pedirCarga();
}

void BannerImagem::carregar() {
    m_assentar.stop();
    const QSize pixels = pixelsDoItem();
    if (!pixels.isEmpty() && pixels != m_tamanhoPixels) {
        m_tamanhoPixels = pixels;
        Q_EMIT tamanhoPixelsChanged();
    }
    const quint64 geracao = ++m_geracao;
    m_vigente->store(geracao);
    // Another banner: the old picture goes now, so that two are never held at once.
    if (m_trocouFonte || m_chave.isEmpty()) {
        m_trocouFonte = false;
        m_imagem = QImage();
        m_imagemNova = false;
        m_limpar = true;
        redesenhar();
    }
    if (m_chave.isEmpty() || m_arquivo.isEmpty()) {
        setStatus(Vazio);
        return;
    }
    if (pixels.isEmpty() || !window())
        return;
    setStatus(Carregando);
    const CopiaExibicao::Pedido pedido{m_chave, m_arquivo, pixels, m_fundo};
    const QPointer<BannerImagem> self(this);
    const auto vigente = m_vigente;
    CopiaExibicao::filaLeitura()->start([self, vigente, geracao, pedido] {
        if (vigente->load() != geracao)
            return;
        CopiaExibicao::Resultado r = CopiaExibicao::obter(pedido);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, geracao, imagem = std::move(r.imagem), erro = r.erro]() mutable {
                if (self)
                    self->receber(geracao, std::move(imagem), erro);
            },
            Qt::QueuedConnection);
    });
}

void BannerImagem::receber(quint64 geracao, QImage imagem, QString erro) {
    if (geracao != m_geracao)
        return;
    if (imagem.isNull()) {
        if (m_falhaDita != m_chave) {
            m_falhaDita = m_chave;
            qWarning().noquote() << "Banner não exibido:" << erro;
        }
        m_limpar = true;
        redesenhar();
        setStatus(Falha);
        return;
    }
    m_imagem = std::move(imagem);
    m_imagemNova = true;
    redesenhar();
    setStatus(Pronto);
}

// With a threaded renderer this runs on the render thread while the GUI thread is blocked, so the
// members shared with receber() need no lock.
QSGNode* BannerImagem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_limpar) {
        m_limpar = false;
        delete node;
        node = nullptr;
        m_tamanhoTextura = {};
    }
    if (m_imagemNova) {
        m_imagemNova = false;
        delete node;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(window()->createTextureFromImage(m_imagem));
        m_tamanhoTextura = m_imagem.size();
        // The texture keeps the pixels (the software renderer shares them with this image).
        m_imagem = QImage();
    }
    if (!node || m_tamanhoTextura.isEmpty()) {
        delete node;
        return nullptr;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const QSizeF textura(m_tamanhoTextura);
    QRectF alvo;
    // pixelsDoItem() rounds up, so a matching copy may be a fraction larger: 100.5 wide at ratio
    // 1.25 is 125.625 pixels against a copy of 126.
    if (std::abs(width() * dpr - textura.width()) < 1.0 &&
        std::abs(height() * dpr - textura.height()) < 1.0) {
        // Pixel for pixel: each frame of a slide is a plain copy.
        alvo = QRectF(QPointF(0, 0), textura / dpr);
        node->setFiltering(QSGTexture::Nearest);
    } else {
        // A size the copy was not made for (while a window is resized): covers the item.
        const QSizeF coberto = textura.scaled(size(), Qt::KeepAspectRatioByExpanding);
        alvo = QRectF(QPointF((width() - coberto.width()) / 2, (height() - coberto.height()) / 2),
                      coberto);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setSourceRect(QRectF(QPointF(0, 0), textura));
    node->setRect(alvo);
    return node;
}
