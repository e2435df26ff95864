#pragma once

#include "await_task.h"
#include "core/vinculacao_repository_local.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// A pairing as the tests store it: a company paired with one application, every field
// filled, no local server. A test sets only what it is about:
//   VinculacaoBuilder().aplicativo(AplicativoEnum::velto).servidor("127.0.0.1", "8080").build()
class VinculacaoBuilder {
public:
    VinculacaoBuilder() {
        m_v.base = BaseModel::novo();
        m_v.nomeAplicativo = QStringLiteral("Caixa 1");
        m_v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-1");
        m_v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
        m_v.dadosAplicativo.nomeEmpresa = QStringLiteral("Mercado");
        m_v.dadosAplicativo.idCliente = 52591;
        m_v.dadosAplicativo.aplicativo = AplicativoEnum::dorsa;
    }

    VinculacaoBuilder& base(const BaseModel& base) {
        m_v.base = base;
        return *this;
    }
    VinculacaoBuilder& aplicativo(AplicativoEnum aplicativo) {
        m_v.dadosAplicativo.aplicativo = aplicativo;
        return *this;
    }
    VinculacaoBuilder& nomeAplicativo(const QString& nome) {
        m_v.nomeAplicativo = nome;
        return *this;
    }
    VinculacaoBuilder& idVinculacao(const QString& id) {
        m_v.dadosAplicativo.idVinculacaoAplicativo = id;
        return *this;
    }
    VinculacaoBuilder& cpfCnpj(const QString& documento) {
        m_v.dadosAplicativo.cpfCnpj = documento;
        return *this;
    }
    VinculacaoBuilder& nomeEmpresa(const QString& nome) {
        m_v.dadosAplicativo.nomeEmpresa = nome;
        return *this;
    }
    VinculacaoBuilder& idCliente(qint64 id) {
        m_v.dadosAplicativo.idCliente = id;
        return *this;
    }
    // The store's own server; nullopt leaves the address out.
    VinculacaoBuilder& servidor(std::optional<QString> host, std::optional<QString> porta) {
        m_v.dadosAplicativo.host = std::move(host);
        m_v.dadosAplicativo.porta = std::move(porta);
        return *this;
    }
    VinculacaoBuilder& servidorLocal(bool local = true) {
        m_v.servidorLocal = local;
        return *this;
    }
    VinculacaoBuilder& detalhes(const QVariantMap& detalhes) {
        m_v.dadosAplicativo.detalhes = detalhes;
        return *this;
    }

    VinculacaoModel build() const { return m_v; }
    // Stores the pairing and hands back the record as stored.
    VinculacaoModel saveTo(IVinculacaoService& service) const { return service.saveOrUpdate(m_v); }
    // Stores the pairing in place of every one stored before.
    VinculacaoModel replaceIn(IVinculacaoService& service) const {
        for (const VinculacaoModel& antiga : service.getAll())
            service.remove(antiga);
        return saveTo(service);
    }

private:
    VinculacaoModel m_v;
};
