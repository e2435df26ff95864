#pragma once

#include "core/async.h"
#include "core/exception.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "vinculacao/api_vinculacao.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

// Records the route changes a controller asks for.
class FakeNavigator : public QObject, public INavigator {
    Q_OBJECT
    Q_PROPERTY(QStringList navegacoes READ navegacoes NOTIFY mudou)
public:
    QStringList navegacoes() const { return m_navegacoes; }
    void navigate(const QString& path) override {
        m_navegacoes << path;
        Q_EMIT mudou();
    }
    QCoro::Task<QVariant> push(const QString& path, const QVariant& = {}) override {
        m_navegacoes << path;
        Q_EMIT mudou();
        co_return QVariant();
    }
    void pop(const QVariant& = {}) override {}
    QString currentPath() const override {
        return m_navegacoes.isEmpty() ? QString() : m_navegacoes.last();
    }

Q_SIGNALS:
    void mudou();

private:
    QStringList m_navegacoes;
};

// Records the dialogs asked for; a confirmation gets the answer set beforehand.
class FakeDialogs : public QObject, public IDialogs {
    Q_OBJECT
    Q_PROPERTY(QStringList erros READ erros NOTIFY mudou)
    Q_PROPERTY(QStringList sucessos READ sucessos NOTIFY mudou)
    Q_PROPERTY(QStringList perguntas READ perguntas NOTIFY mudou)
public:
    QStringList erros() const { return m_erros; }
    QStringList sucessos() const { return m_sucessos; }
    QStringList perguntas() const { return m_perguntas; }
    bool resposta = false;

    QCoro::Task<> error(const QString& message, const QString& = {}) override {
        m_erros << message;
        Q_EMIT mudou();
        co_return;
    }
    QCoro::Task<> success(const QString& message) override {
        m_sucessos << message;
        Q_EMIT mudou();
        co_return;
    }
    QCoro::Task<bool> confirm(const QString& question, const QString& label) override {
        m_perguntas << question + QStringLiteral(" | ") + label;
        Q_EMIT mudou();
        co_return resposta;
    }
    QCoro::Task<QVariant> inProgress(
        const QString&,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) override {
        co_return co_await task(nullptr);
    }
    void toast(const QString&) override {}

Q_SIGNALS:
    void mudou();

private:
    QStringList m_erros, m_sucessos, m_perguntas;
};

// A pairing service client that answers as the test says: every request is counted, and
// the test hands out codes and the pairing through the stored callbacks.
class FakeApiVinculacao : public QObject, public IApiVinculacao {
    Q_OBJECT
    Q_PROPERTY(int chamadas READ chamadas NOTIFY mudou)
    Q_PROPERTY(QString ultimoDocumento READ ultimoDocumento NOTIFY mudou)
public:
    int chamadas() const { return m_chamadas; }
    QString ultimoDocumento() const { return m_documento; }
    // The failure the next request ends with ("" for none).
    QString falha;

    QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, OnEncerrada,
                           QString cpfCnpj, AplicativoVinculadoEnum) override {
        ++m_chamadas;
        m_documento = cpfCnpj;
        m_onCodigo = std::move(onCodigo);
        m_onVinculacao = std::move(onVinculacao);
        Q_EMIT mudou();
        if (!falha.isEmpty())
            throw Exception(falha);
        co_return;
    }

    // Sends a code that expires `segundos` from now (negative: already expired).
    Q_INVOKABLE void enviarCodigo(const QString& codigo, int segundos) {
        if (m_onCodigo)
            m_onCodigo(Vinculacao{codigo, QDateTime::currentDateTime().addSecs(segundos)});
    }
    Q_INVOKABLE void definirFalha(const QString& texto) { falha = texto; }

Q_SIGNALS:
    void mudou();

private:
    int m_chamadas = 0;
    QString m_documento;
    OnCodigo m_onCodigo;
    OnVinculacao m_onVinculacao;
};
