#pragma once

#include "core/async.h"
#include "home/home_service.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "produto/produto_service.h"

#include <QCoroSignal>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

// Recording stand-ins for the collaborators the price-check controller is given.

class FakeNavigator : public INavigator {
public:
    void navigate(const QString& path) override { navigated << path; }
    QCoro::Task<QVariant> push(const QString& path, const QVariant&) override {
        pushed << path;
        if (failPush)
            throw Exception(QStringLiteral("Rota inexistente"));
        co_return QVariant();
    }
    void pop(const QVariant&) override {}
    QString currentPath() const override { return QStringLiteral("/home/"); }

    QStringList navigated;
    QStringList pushed;
    bool failPush = false;
};

// Emits when an error dialog opens; a test closes it with close().
class DialogSignals : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void errorShown();
    void closeRequested();
};

class FakeDialogs : public IDialogs {
public:
    QCoro::Task<> error(const QString& message, const QString&) override {
        errors << message;
        Q_EMIT events.errorShown();
        if (holdErrors)
            co_await qCoro(&events, &DialogSignals::closeRequested);
    }
    // Held dialogs also close when their opener closes them; the options are recorded.
    QCoro::Task<> errorWith(const QString& message, const QString&,
                            ErrorDialogOptions options) override {
        errorOptions << options;
        if (options.closer && options.closer->closed())
            co_return;
        errors << message;
        open = true;
        if (options.closer) {
            DialogSignals* e = &events;
            options.closer->setAction([e] { Q_EMIT e->closeRequested(); });
        }
        Q_EMIT events.errorShown();
        if (holdErrors)
            co_await qCoro(&events, &DialogSignals::closeRequested);
        if (options.closer)
            options.closer->setAction({});
        open = false;
    }
    QCoro::Task<> success(const QString& message) override {
        successes << message;
        co_return;
    }
    QCoro::Task<bool> confirm(const QString&, const QString&) override { co_return true; }
    QCoro::Task<QVariant> inProgress(
        const QString& message,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) override {
        progress << message;
        co_return co_await task(nullptr);
    }
    void toast(const QString& message) override { toasts << message; }

    void closeError() { Q_EMIT events.closeRequested(); }

    DialogSignals events;
    bool holdErrors = false;
    bool open = false;  // a dialog of errorWith is open
    QList<ErrorDialogOptions> errorOptions;
    QStringList errors, successes, progress, toasts;
};

// Answers from a table: a known code gives its product, a code starting with "falha" fails
// like a dead server; a code in `atrasos` is answered that many milliseconds late.
class FakeProdutoService : public IProdutoService {
public:
    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override {
        asked << codigoBarra;
        if (const int atraso = atrasos.value(codigoBarra); atraso > 0) {
            auto espera = sleepFor(atraso);
            co_await espera;
        }
        if (codigoBarra.startsWith(QLatin1String("falha")))
            throw Exception(QStringLiteral("Servidor fora do ar"));
        if (produtos.contains(codigoBarra))
            co_return produtos.value(codigoBarra);
        co_return std::nullopt;
    }

    static ProdutoModel produto(const QString& codigo, const QString& descricao, double preco) {
        ProdutoModel p;
        p.codigoBarra = codigo;
        p.descricao = descricao;
        p.preco = preco;
        p.unidade = QStringLiteral("UN");
        return p;
    }

    QHash<QString, ProdutoModel> produtos;
    QHash<QString, int> atrasos;
    QStringList asked;
};

class FakeHomeService : public IHomeService {
public:
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override {
        acao = std::move(onDesvinculado);
        monitorado = vinculacao;
        ++monitorarCalls;
        co_return;
    }
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override {
        testados << host.value_or(QString()) + u':' + porta.value_or(QString());
        if (conexaoFalha)
            throw Exception(QStringLiteral("Servidor local não responde"));
        co_return conexaoOk;
    }
    void dispose() override { ++disposeCalls; }

    AcaoDesvinculado acao;
    std::optional<VinculacaoModel> monitorado;
    int monitorarCalls = 0;
    int disposeCalls = 0;
    bool conexaoFalha = false;
    bool conexaoOk = true;
    QStringList testados;
};
