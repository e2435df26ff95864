#pragma once

#include "core/imagem_repository_local.h"
#include "core/stores.h"
#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <memory>

// The banner crop screen: prepares a preview of the chosen picture, cuts the chosen 20:9
// area and stores it as a new banner. Decoding and cutting run on a worker thread.
class RecortarImagemController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(ImagemStore* imagem READ imagem CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
    Q_PROPERTY(bool preparando READ preparando NOTIFY previaChanged)
    Q_PROPERTY(QImage previa READ previa NOTIFY previaChanged)
    Q_PROPERTY(QSize tamanhoOriginal READ tamanhoOriginal NOTIFY previaChanged)
    // The size of the window the kiosk runs in: banners are cut to the shape its idle
    // screen shows them at (`proporcao`, width / height).
    Q_PROPERTY(QSizeF tela READ tela WRITE setTela NOTIFY proporcaoChanged)
    Q_PROPERTY(double proporcao READ proporcao NOTIFY proporcaoChanged)
    // Fractions of the picture: the centred area of that shape the crop rectangle starts at.
    Q_PROPERTY(QRectF areaInicial READ areaInicial NOTIFY previaChanged)
    Q_PROPERTY(QString erroImagem READ erroImagem NOTIFY previaChanged)
public:
    // Longest side of the preview: enough for a full HD screen, cheap for a 50 MP photo.
    static constexpr int maiorLadoPrevia = 2048;

    RecortarImagemController(std::shared_ptr<IImagemService> service,
                             std::shared_ptr<INavigator> navigator,
                             std::shared_ptr<IDialogs> dialogs, QObject* parent = nullptr);

    ImagemStore* imagem() const { return m_imagem; }
    bool isLoading() const { return m_isLoading; }
    bool salvando() const { return m_salvando; }
    bool preparando() const { return m_preparando; }
    QImage previa() const { return m_previa; }
    QSize tamanhoOriginal() const { return m_tamanhoOriginal; }
    QRectF areaInicial() const;
    QSizeF tela() const { return m_tela; }
    void setTela(const QSizeF& v);
    double proporcao() const;
    QString erroImagem() const { return m_erroImagem; }

    // Stores `imagem` as a new banner.
    QCoro::Task<> save();
    QCoro::Task<> carregarAsync(QByteArray bytes);
    QCoro::Task<> cortarESalvarAsync(QRectF area);
    QCoro::Task<> cancelarAsync();

    Q_INVOKABLE void carregar(const QByteArray& bytes);
    // `area` in fractions of the picture's width and height.
    Q_INVOKABLE void cortarESalvar(const QRectF& area);
    Q_INVOKABLE void cancelar();

Q_SIGNALS:
    void isLoadingChanged();
    void proporcaoChanged();
    void salvandoChanged();
    void previaChanged();

private:
    QSizeF m_tela;
    void setSalvando(bool v);

    std::shared_ptr<IImagemService> m_service;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    DialogoDaTela m_dialogo;
    ImagemStore* m_imagem;
    QByteArray m_bytes;
    bool m_isLoading = false;
    bool m_salvando = false;
    bool m_preparando = false;
    QImage m_previa;
    QSize m_tamanhoOriginal;
    QString m_erroImagem;
};
