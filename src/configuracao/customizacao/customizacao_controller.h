#pragma once

#include "core/customizacao_repository_local.h"
#include "core/stores.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <memory>

// Colours and banner time being edited. Every change goes to the application's store at
// once (so every screen repaints) and is written to the database at once.
class CustomizacaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CustomizacaoModule")
    Q_PROPERTY(CustomizacaoStore* customizacao READ customizacao NOTIFY customizacaoChanged)
public:
    // `aplicacao` is the store the whole application paints with (AppController's).
    CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                           CustomizacaoStore* aplicacao, QObject* parent = nullptr);

    CustomizacaoStore* customizacao() const { return m_customizacao; }

    QCoro::Task<> load();
    // Writes the current values. Calls made while a write runs are folded into one more
    // write afterwards, so the row is inserted once and the last value is the one stored.
    QCoro::Task<> save();

    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void alterarCorPrimaria(const QColor& cor);
    Q_INVOKABLE void alterarCorSecundaria(const QColor& cor);
    Q_INVOKABLE void alterarTempoImagem(int segundos);

Q_SIGNALS:
    void customizacaoChanged();

private:
    std::shared_ptr<ICustomizacaoService> m_service;
    QPointer<CustomizacaoStore> m_aplicacao;
    CustomizacaoStore* m_customizacao;
    bool m_salvando = false;
    bool m_pendente = false;
};
