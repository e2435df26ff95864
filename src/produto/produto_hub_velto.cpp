/*
 * Turns product lookups, password checks and pairing checks into requests to the REST API, and
 * some of its exceptions into the answers callers expect. NoContentException becomes nullopt, a
 * refused password becomes SenhaInvalidaException, and other API errors in those calls pass
 * through. The request methods hold their own reference to the API, or to the hub itself, because
 * the hub may be released while a request is pending. testarConexao() does not use the API object
 * and probes the given address directly.
 */
#include "produto/produto_hub_velto.h"

#include "core/async.h"
#include "core/text_utils.h"
#include "produto/connectivity_utils.h"
#include "produto/produto_exceptions.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

ProdutoHubVelto::ProdutoHubVelto(std::shared_ptr<VeltoCloudApi> api) : m_api(std::move(api)) {}

QCoro::Task<std::optional<ProdutoModel>> ProdutoHubVelto::getProduto(QString codigoBarra) {
    const auto api = m_api;
    // "." and ".." would be read as steps up the path; no product has such a barcode.
    if (codigoBarra == QLatin1String(".") || codigoBarra == QLatin1String("..")) {
        qCInfo(lcApi) << "Código de barras ignorado:" << codigoBarra;
        co_return std::nullopt;
    }
    try {
        // One path segment whatever the scanner typed: the text cannot reach another
        // endpoint or add a query.
        const QVariantMap objeto = co_await api->get(
            QStringLiteral("/Ombrel/") + QString::fromLatin1(VeltoCloudApi::segmento(codigoBarra)));
        // A record that does not fit throws TypeException from here, and that reaches the caller:
        // only NoContentException counts as not found.
        co_return ProdutoModel::fromMap(objeto);
    } catch (const NoContentException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> ProdutoHubVelto::validarSenha(QString senha) {
    const auto api = m_api;
    QVariantMap body;
    body.insert(QStringLiteral("senha"), m_encrypter.encrypt(senha));
    try {
        co_await api->post(body, QStringLiteral("/OmbrelConfig/senha"));
    } catch (const VinculacaoNaoRealizadaException&) {
        throw SenhaInvalidaException();
    }
}

QCoro::Task<> ProdutoHubVelto::validarVinculacao(QString idVinculacao) {
    const auto api = m_api;
    QVariantMap body;
    body.insert(QStringLiteral("idVinculacao"), idVinculacao);
    co_await api->post(body, QStringLiteral("/OmbrelVinculacao/validar"));
}

QCoro::Task<> ProdutoHubVelto::monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                                VinculacaoModel vinculacao) {
    // Keeps the hub alive, since members are used again after the co_await. The hub must already
    // be owned by a shared_ptr, or shared_from_this() throws std::bad_weak_ptr.
    const auto self = shared_from_this();
    if (m_ultimaValidacao) {
        // Integer division drops the odd seconds: 179 s give 2 and skip the request, 180 s give 3
        // and send it.
        const qint64 minutos = m_ultimaValidacao->secsTo(m_relogio()) / 60;
        if (minutos <= 2)
            co_return;
    }
    try {
        co_await validarVinculacao(vinculacao.dadosAplicativo.idVinculacaoAplicativo);
    } catch (const VinculacaoNaoRealizadaException&) {
        // Returns without recording a time, so a refused pairing does not start a new quiet
        // period.
        spawn(onDesvinculado());
        co_return;
    }
    m_ultimaValidacao = m_relogio();
}

QCoro::Task<bool> ProdutoHubVelto::testarConexao(std::optional<QString> host,
                                                 std::optional<QString> porta) {
    if (!host || !porta || isNullOrWhiteSpace(*host) || isNullOrWhiteSpace(*porta))
        throw Exception(QStringLiteral("Host ou Porta não definidos"));
    try {
        co_await ConnectivityUtils::testarConexaoIp(
            QStringLiteral("http://%1:%2").arg(host->trimmed(), porta->trimmed()));
    } catch (const std::exception&) {
        throw Exception(QStringLiteral(
            "Falha ao realizar conexão com o servidor, verifique a configuração e tente "
            "novamente."));
    }
    co_return true;
}
