#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QTimer>
#include <atomic>
#include <memory>

// One banner, drawn from its display copy (core/copia_exibicao.h): the copy is read, or
// built the first time, on a worker thread at the item's own size in device pixels, so
// the picture is never decoded or scaled on the screen's thread and a slide copies it
// unscaled. The item holds one picture at a time; while a window is being resized it
// shows the picture it has, scaled, and asks for the new size once the size settles.
class BannerImagem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The banner's id and its picture file; empty shows nothing.
    Q_PROPERTY(QString chave READ chave WRITE setChave NOTIFY chaveChanged)
    Q_PROPERTY(QString arquivo READ arquivo WRITE setArquivo NOTIFY arquivoChanged)
    // Shows through a transparent picture.
    Q_PROPERTY(QColor fundo READ fundo WRITE setFundo NOTIFY fundoChanged)
    // The size of the copy in use, in device pixels, once the item's size has settled.
    Q_PROPERTY(QSize tamanhoPixels READ tamanhoPixels NOTIFY tamanhoPixelsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status {
        Vazio,       // no banner
        Carregando,  // the copy is being read or built
        Pronto,      // on screen
        Falha,       // the banner's file cannot be shown (said once in the log)
    };
    Q_ENUM(Status)

    explicit BannerImagem(QQuickItem* parent = nullptr);
    ~BannerImagem() override;

    QString chave() const { return m_chave; }
    void setChave(const QString& v);
    QString arquivo() const { return m_arquivo; }
    void setArquivo(const QString& v);
    QColor fundo() const { return m_fundo; }
    void setFundo(const QColor& v);
    QSize tamanhoPixels() const { return m_tamanhoPixels; }
    Status status() const { return m_status; }

Q_SIGNALS:
    void chaveChanged();
    void arquivoChanged();
    void fundoChanged();
    void tamanhoPixelsChanged();
    void statusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& novo, const QRectF& antigo) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void releaseResources() override;

private:
    void pedirCarga();
    void carregar();
    void receber(quint64 geracao, QImage imagem, QString erro);
    void redesenhar();
    void setStatus(Status s);
    QSize pixelsDoItem() const;

    QString m_chave;
    QString m_arquivo;
    QColor m_fundo = Qt::white;
    QSize m_tamanhoPixels;
    Status m_status = Vazio;

    // The request in force; a read queued for an older one is skipped.
    std::shared_ptr<std::atomic<quint64>> m_vigente = std::make_shared<std::atomic<quint64>>(0);
    quint64 m_geracao = 0;
    bool m_cargaPedida = false;
    bool m_trocouFonte = false;  // the next copy is another banner, not another size
    QTimer m_assentar;           // waits for a resize to end

    QImage m_imagem;  // handed to a texture at the next frame, then dropped
    bool m_imagemNova = false;
    bool m_limpar = false;
    bool m_redesenharAoMostrar = false;
    QSize m_tamanhoTextura;
    QString m_falhaDita;
};
