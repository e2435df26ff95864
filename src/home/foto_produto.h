#pragma once

#include "produto/imagem_segura.h"
#include "produto/produto_model.h"

#include <QtQml/qqmlregistration.h>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class BuscaDeImagem;
class BuscadorDeImagem;

// A product's picture on the price-check screen. The bytes (from the ERP's row or the
// cloud's answer) or the address (fetched in C++ under the picture policy) are decoded off
// the user-interface thread within the policy's bounds and scaled to `limite`; no address
// or raw bytes ever reach a QML Image. Drawn centred, shrunk to fit, never enlarged:
// implicitWidth and implicitHeight are the decoded picture's size.
class FotoProduto : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProdutoImagemModel imagem READ imagem WRITE setImagem NOTIFY imagemChanged)
    // The most room the picture may take on screen (logical pixels).
    Q_PROPERTY(QSizeF limite READ limite WRITE setLimite NOTIFY limiteChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Vazia, Carregando, Pronta, Indisponivel };
    Q_ENUM(Status)

    explicit FotoProduto(QQuickItem* parent = nullptr);
    ~FotoProduto() override;

    const ProdutoImagemModel& imagem() const { return m_imagem; }
    void setImagem(const ProdutoImagemModel& imagem);
    QSizeF limite() const { return m_limite; }
    void setLimite(QSizeF limite);
    Status status() const { return m_status; }

    // Tests fetch through their own policy (the screen uses the application's).
    void setBuscador(const BuscadorDeImagem* buscador) { m_buscador = buscador; }
    QImage imagemDecodificada() const { return m_decodificada; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imagemChanged();
    void limiteChanged();
    void statusChanged();

private:
    void agendar();
    void recarregar();
    void decodificar(const QByteArray& bytes);
    void setStatus(Status s);

    ProdutoImagemModel m_imagem;
    QSizeF m_limite;
    Status m_status = Vazia;
    const BuscadorDeImagem* m_buscador = nullptr;
    QPointer<BuscaDeImagem> m_busca;
    QString m_enderecoBuscado;
    QByteArray m_bytesBuscados;
    QFutureWatcher<ImagemSegura::Resultado>* m_decodificacao = nullptr;
    QImage m_decodificada;
    quint64 m_geracao = 0;
    bool m_agendado = false;
};
