#pragma once

#include "core/customizacao_repository_local.h"
#include "core/stores.h"
#include "ui/voz.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>

// Colours and banner time being edited. Every change goes to the application's store at
// once (so every screen repaints) and is written to the database at once.
class CustomizacaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(CustomizacaoStore* customizacao READ customizacao NOTIFY customizacaoChanged)
    // "Ler preço em voz alta": shown on only while a voice can say it, and only then can
    // it be turned on.
    Q_PROPERTY(bool lerPrecoEmVoz READ lerPrecoEmVoz NOTIFY lerPrecoEmVozChanged)
    Q_PROPERTY(bool vozDisponivel READ vozDisponivel NOTIFY vozChanged)
    // The line under the switch: what it does, or why it cannot be turned on.
    Q_PROPERTY(QString avisoVoz READ avisoVoz NOTIFY vozChanged)
public:
    // `aplicacao` is the store the whole application paints with (AppController's).
    CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                           CustomizacaoStore* aplicacao, QObject* parent = nullptr);
    // `voz` says the price aloud; none means no voice.
    CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                           CustomizacaoStore* aplicacao, Voz* voz, QObject* parent = nullptr);

    CustomizacaoStore* customizacao() const { return m_customizacao; }
    bool lerPrecoEmVoz() const { return vozDisponivel() && m_customizacao->lerPrecoEmVoz(); }
    bool vozDisponivel() const { return m_voz && m_voz->disponivel(); }
    QString avisoVoz() const;

    QCoro::Task<> iniciarAsync();
    // Writes the current values. Calls made while a write runs are folded into one more
    // write afterwards, so the row is inserted once and the last value is the one stored.
    QCoro::Task<> save();

    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void alterarCorPrimaria(const QColor& cor);
    Q_INVOKABLE void alterarCorSecundaria(const QColor& cor);
    Q_INVOKABLE void alterarTempoImagem(int segundos);
    // Turning it on without a voice is refused: the switch stays off.
    Q_INVOKABLE void alterarLerPrecoEmVoz(bool ligado);
    // The scale label layout: digits 4 to 6, valor 0 total price / 1 weight, chave 0 the item
    // code / 1 the label with the value zeroed.
    Q_INVOKABLE void alterarEtiqueta(bool ativa, int digitosCodigo, int valor, int chave);

    static QString procurandoVoz();
    static QString explicacaoVoz();

Q_SIGNALS:
    void customizacaoChanged();
    void lerPrecoEmVozChanged();
    void vozChanged();

private:
    std::shared_ptr<ICustomizacaoService> m_service;
    QPointer<CustomizacaoStore> m_aplicacao;
    CustomizacaoStore* m_customizacao;
    QPointer<Voz> m_voz;
    bool m_salvando = false;
    bool m_pendente = false;
};
