/*
 * Downloads an image over HTTP within limits of time, size and redirects, refusing hosts that
 * resolve to an internal address unless the policy exempts them. A search runs from iniciar()
 * through passo(), which vets the address, to resolvido(), which sends the request; cabecalhos(),
 * dados() and fim() then handle the reply, and a redirect goes back to passo(). It ends in
 * concluida or falhou, and m_terminada keeps later events from ending it twice. BuscadorDeImagem
 * hands its network access and a copy of its policy to each search.
 */
#include "produto/buscador_de_imagem.h"

#include "produto/imagem_segura.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcBuscaImagem, "tarvio.produto.imagem")

namespace {
// QUrl stores the scheme in lower case, so "HTTPS" passes too. Other schemes, such as file or
// data, and addresses without a host are refused.
bool esquemaPermitido(const QUrl& u) {
    return u.isValid() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}
}  // namespace

BuscaDeImagem::BuscaDeImagem(std::shared_ptr<QNetworkAccessManager> rede, PoliticaDeBusca politica,
                             QUrl endereco, QObject* parent)
    : QObject(parent),
      m_rede(std::move(rede)),
      m_politica(std::move(politica)),
      m_endereco(std::move(endereco)) {
    m_prazo.setSingleShot(true);
    connect(&m_prazo, &QTimer::timeout, this,
            [this] { falhar(QStringLiteral("tempo esgotado ao buscar a imagem")); });
}

// Cancels whatever is pending and emits neither signal.
BuscaDeImagem::~BuscaDeImagem() {
    if (m_consulta >= 0)
        QHostInfo::abortHostLookup(m_consulta);
    soltarResposta();
}

// The deadline is started once and covers lookups, redirects and the body together. It can expire
// before the queued step runs, hence the check of m_terminada there.
void BuscaDeImagem::iniciar() {
    m_prazo.start(m_politica.prazo);
    // Started from the event loop, so that a refusal at once still reaches whoever
    // connects to the signals after buscar() returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_terminada)
                passo(m_endereco);
        },
        Qt::QueuedConnection);
}

// Runs for the first address and again for each redirect target, so a redirect cannot skip the
// checks. The refusal message leaves out user info and query, which may carry credentials.
void BuscaDeImagem::passo(const QUrl& endereco) {
    if (!esquemaPermitido(endereco)) {
        falhar(QStringLiteral("endereço de imagem não aceito: %1")
                   .arg(endereco.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    // Kept up to date because resolvido() requests this address and a relative Location is
    // resolved against it.
    m_endereco = endereco;
    const QString host = endereco.host();
    if (m_politica.hostsPermitidos.contains(host, Qt::CaseInsensitive)) {
        // An exempt host skips the lookup, so this info holds no addresses; resolvido() accepts
        // that for exempt hosts only.
        QHostInfo liberado;
        liberado.setHostName(host);
        resolvido(liberado);
        return;
    }
    // A literal IP needs no lookup but goes through the same internal address check as a resolved
    // name.
    QHostAddress literal;
    if (literal.setAddress(host)) {
        QHostInfo info;
        info.setHostName(host);
        info.setAddresses({literal});
        resolvido(info);
        return;
    }
    m_consulta = QHostInfo::lookupHost(host, this, &BuscaDeImagem::resolvido);
}

void BuscaDeImagem::resolvido(const QHostInfo& info) {
    // From here on there is no lookup to abort; m_consulta is 0 or more only while one is pending.
    m_consulta = -1;
    if (m_terminada)
        return;
    const bool liberado =
        m_politica.hostsPermitidos.contains(m_endereco.host(), Qt::CaseInsensitive);
    if (!liberado) {
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            falhar(QStringLiteral("servidor da imagem não encontrado: %1").arg(info.hostName()));
            return;
        }
        // One internal address is enough to refuse the host, even if the others are public.
        for (const QHostAddress& a : info.addresses()) {
            if (ImagemSegura::enderecoInterno(a)) {
                falhar(QStringLiteral("endereço interno recusado para imagem: %1 (%2)")
                           .arg(m_endereco.host(), a.toString()));
                return;
            }
        }
    }
    QNetworkRequest pedido(m_endereco);
    // Each redirect is checked here, against the same rules, before it is followed.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
    // Unlike m_prazo, this limit starts afresh with each request and concerns a transfer that
    // stalls.
    pedido.setTransferTimeout(int(m_politica.prazo.count()));
    pedido.setRawHeader("Accept", "image/png, image/jpeg, image/webp, image/gif, image/bmp");
    m_corpo.clear();
    m_resposta = m_rede->get(pedido);
    // Qt would otherwise buffer what the server sends ahead of our reads without a bound.
    m_resposta->setReadBufferSize(64 * 1024);
    connect(m_resposta, &QNetworkReply::metaDataChanged, this, &BuscaDeImagem::cabecalhos);
    connect(m_resposta, &QIODevice::readyRead, this, &BuscaDeImagem::dados);
    connect(m_resposta, &QNetworkReply::finished, this, &BuscaDeImagem::fim);
}

void BuscaDeImagem::cabecalhos() {
    if (m_terminada || !m_resposta)
        return;
    const int status = m_resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        // Read before soltarResposta(), which clears m_resposta.
        const QByteArray location = m_resposta->rawHeader("Location");
        soltarResposta();
        // With a limit of 3, the third redirect is followed and the fourth fails.
        if (++m_redirecionamentos > m_politica.maxRedirecionamentos) {
            falhar(QStringLiteral("redirecionamentos demais ao buscar a imagem"));
            return;
        }
        // A Location of "/b.png" keeps the current scheme and host; an absolute one replaces them.
        const QUrl proximo = m_endereco.resolved(QUrl::fromEncoded(location));
        passo(proximo);
        return;
    }
    if (status != 200) {
        falhar(QStringLiteral("servidor da imagem respondeu %1").arg(status));
        return;
    }
    // Refuses early by the declared length. It may be missing or wrong, so dados() still counts
    // the bytes that arrive.
    const QVariant tamanho = m_resposta->header(QNetworkRequest::ContentLengthHeader);
    if (tamanho.isValid() && tamanho.toLongLong() > m_politica.maxBytes)
        falhar(QStringLiteral("imagem grande demais: %1 bytes").arg(tamanho.toLongLong()));
}

void BuscaDeImagem::dados() {
    if (m_terminada || !m_resposta)
        return;
    const int status = m_resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return;
    // One byte more than fits is requested to tell a full body from an oversized one. With a limit
    // of 1000 and 990 held, 10 fit and up to 11 are read: 10 make exactly 1000 and are accepted,
    // 11 fail. The body thus never exceeds the limit and this difference is never negative.
    const qint64 cabe = m_politica.maxBytes - m_corpo.size();
    const QByteArray parte = m_resposta->read(cabe + 1);
    if (parte.size() > cabe) {
        falhar(QStringLiteral("imagem passou de %1 bytes").arg(m_politica.maxBytes));
        return;
    }
    m_corpo += parte;
}

void BuscaDeImagem::fim() {
    if (m_terminada || !m_resposta)
        return;
    // Collects what is still buffered; this can itself fail on size, hence the second check.
    dados();
    if (m_terminada)
        return;
    QNetworkReply* resposta = m_resposta;
    const QNetworkReply::NetworkError erro = resposta->error();
    const QString texto = resposta->errorString();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The error, text and status were copied first, since falhar() and the success path both run
    // with the reply already released.
    soltarResposta();
    if (erro != QNetworkReply::NoError || status != 200) {
        falhar(QStringLiteral("falha ao buscar a imagem: %1").arg(texto));
        return;
    }
    m_terminada = true;
    m_prazo.stop();
    Q_EMIT concluida(m_corpo);
}

// Only the first failure counts. State is cleaned up before the signal goes out, but fim() still
// reads m_terminada after dados() fails, so a handler must use deleteLater() rather than delete
// the search directly.
void BuscaDeImagem::falhar(const QString& motivo) {
    if (m_terminada)
        return;
    m_terminada = true;
    m_prazo.stop();
    if (m_consulta >= 0) {
        QHostInfo::abortHostLookup(m_consulta);
        m_consulta = -1;
    }
    soltarResposta();
    m_corpo.clear();
    qCInfo(lcBuscaImagem).noquote() << "Imagem não carregada:" << motivo;
    Q_EMIT falhou(motivo);
}

void BuscaDeImagem::soltarResposta() {
    if (!m_resposta)
        return;
    QNetworkReply* r = m_resposta;
    // Cleared and disconnected before abort(), which emits finished at once and would otherwise
    // re-enter fim().
    m_resposta = nullptr;
    r->disconnect(this);
    // abort() frees the connection at once; a reply only left waiting would hold it.
    r->abort();
    r->deleteLater();
}

BuscadorDeImagem::BuscadorDeImagem(PoliticaDeBusca politica,
                                   std::shared_ptr<QNetworkAccessManager> rede)
    : m_politica(std::move(politica)),
      m_rede(rede ? std::move(rede) : std::make_shared<QNetworkAccessManager>()) {}

// The search belongs to `dono`; without one, the caller must delete it. Its policy is a copy, so
// later changes do not affect a search already running.
BuscaDeImagem* BuscadorDeImagem::buscar(const QUrl& endereco, QObject* dono) const {
    auto* busca = new BuscaDeImagem(m_rede, m_politica, endereco, dono);
    busca->iniciar();
    return busca;
}

// The deleter does nothing because the application object, as parent, deletes the network access.
// The first call must come after that object exists, since instance() is read only then.
BuscadorDeImagem& BuscadorDeImagem::doAplicativo() {
    // The network access goes with the application object, before Qt's own state.
    static BuscadorDeImagem buscador(
        {}, std::shared_ptr<QNetworkAccessManager>(
                new QNetworkAccessManager(QCoreApplication::instance()), [](auto*) {}));
    return buscador;
}

// Replaces the previous exemption, so at most one host has it; a blank one removes it. The value
// is compared with the URL's host, so it must carry no scheme or port.
void BuscadorDeImagem::definirServidorLocal(const QString& host) {
    BuscadorDeImagem& b = doAplicativo();
    b.m_politica.hostsPermitidos.clear();
    if (!host.trimmed().isEmpty())
        b.m_politica.hostsPermitidos << host.trimmed();
}
