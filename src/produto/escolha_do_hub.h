#pragma once

#include "core/testador_conexao.h"
#include "produto/completer.h"
#include "produto/produto_hub.h"
#include "produto/tabela_de_fontes.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class IVinculacaoService;

// The price source of the stored pairing, for one user of it (the price-check screen, the
// product lookups, the password check). The source is chosen from the table once, as soon as
// this is made, so the first lookup does not also wait for the pairing read; every caller
// awaits that one choice, and a failed choice fails every caller with the same failure. The
// source is disposed with this object. Nothing else picks a source.
class EscolhaDoHub {
public:
    explicit EscolhaDoHub(std::shared_ptr<IVinculacaoService> vinculacao,
                          TabelaDeFontes tabela = TabelaDeFontes::padrao());
    ~EscolhaDoHub();
    EscolhaDoHub(const EscolhaDoHub&) = delete;
    EscolhaDoHub& operator=(const EscolhaDoHub&) = delete;

    // The chosen source once ready. Fails with "Aplicativo não está vinculado." without a
    // pairing and "Aplicativo não suportado." for an application no row serves.
    QCoro::Task<std::shared_ptr<ProdutoHub>> fonte();

    // Tests host and port on a source chosen anew from the pairing as stored now (so an
    // address saved a moment ago is the one used), disposed afterwards, whatever the result.
    QCoro::Task<bool> testarConexao(std::optional<QString> host, std::optional<QString> porta);

    // Ends the chosen source's watch; a source whose choice ends later is disposed at once.
    void dispose();
    bool descartada() const;

    // A new source for the stored pairing, not kept by anyone: the caller disposes it.
    static QCoro::Task<std::shared_ptr<ProdutoHub>> escolher(
        std::shared_ptr<IVinculacaoService> vinculacao, TabelaDeFontes tabela);

private:
    struct Estado {
        std::shared_ptr<ProdutoHub> hub;
        Completer pronto;
        bool descartada = false;
    };
    std::shared_ptr<IVinculacaoService> m_vinculacao;
    TabelaDeFontes m_tabela;
    std::shared_ptr<Estado> m_estado;
};

// The connection test of screens that only test a server (the splash, the server dialog, the
// paired company page), on the given object's table; it keeps the object alive.
TestadorConexao testadorDaFonte(std::shared_ptr<EscolhaDoHub> fonte);
