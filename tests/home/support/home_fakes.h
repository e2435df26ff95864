/*
 * Answers the controller's service calls from public fields that a test sets beforehand, and
 * records what was asked for later comparison. The product fake is a coroutine that can hold back
 * an answer, so lookups can finish out of order. The pairing fake keeps the callback it receives
 * for the test to fire.
 */
#pragma once

#include "core/async.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "home/home_service.h"
#include "produto/produto_service.h"

#include <QCoroSignal>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

// Recording stand-ins for the price-check controller's own collaborators.

// Answers from a table: a known code gives its product, a code starting with "falha" fails
// like a dead server; a code in `atrasos` is answered that many milliseconds late.
class FakeProdutoService : public IProdutoService {
public:
    QCoro::Task<ConsultaProduto> consultar(QString codigoBarra) override {
        // Recorded before the wait and the failure, so the list keeps call order and includes late
        // and failing codes.
        asked << codigoBarra;
        // A code without an entry reads as 0 and is answered without waiting: with "1" at 300 and
        // "2" absent, a scan of "2" made just after "1" overtakes it.
        if (const int atraso = atrasos.value(codigoBarra); atraso > 0) {
            auto espera = sleepFor(atraso);
            co_await espera;
        }
        if (codigoBarra.startsWith(QLatin1String("falha")))
            throw Exception(QStringLiteral("Servidor fora do ar"));
        if (produtos.contains(codigoBarra))
            co_return ConsultaProduto{produtos.value(codigoBarra), codigoBarra};
        co_return ConsultaProduto{std::nullopt, codigoBarra};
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
        // A missing part is recorded as empty text: host "a" without a port gives "a:".
        testados << host.value_or(QString()) + u':' + porta.value_or(QString());
        if (conexaoFalha)
            throw Exception(QStringLiteral("Servidor local não responde"));
        co_return conexaoOk;
    }
    // Leaves acao in place, so a test can still fire it after disposal.
    void dispose() override { ++disposeCalls; }

    AcaoDesvinculado acao;
    std::optional<VinculacaoModel> monitorado;
    int monitorarCalls = 0;
    int disposeCalls = 0;
    bool conexaoFalha = false;
    bool conexaoOk = true;
    QStringList testados;
};
