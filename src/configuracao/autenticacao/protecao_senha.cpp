#include "configuracao/autenticacao/protecao_senha.h"

#include "core/senha_local_repository.h"
#include "produto/produto_exceptions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

bool g_emVerificacao = false;

struct EmVerificacao {
    EmVerificacao() { g_emVerificacao = true; }
    ~EmVerificacao() { g_emVerificacao = false; }
    EmVerificacao(const EmVerificacao&) = delete;
    EmVerificacao& operator=(const EmVerificacao&) = delete;
};

struct Verificador {
    QByteArray sal;
    QByteArray hash;
};

Verificador novoVerificador(const QString& senha) {
    Verificador v;
    v.sal.resize(16);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(v.sal.data()), int(v.sal.size())) != 1)
        throw Exception(QStringLiteral("Falha ao gerar o sal da senha."));
    v.hash = ProtecaoSenha::derivar(senha, v.sal, ProtecaoSenha::iteracoes);
    return v;
}

bool confere(const QString& senha, const SenhaLocalRegistro& r) {
    const QByteArray calculado = ProtecaoSenha::derivar(senha, r.sal, r.iteracoes);
    return calculado.size() == r.hash.size() &&
           CRYPTO_memcmp(calculado.constData(), r.hash.constData(), size_t(r.hash.size())) == 0;
}

}  // namespace

ProtecaoSenha::ProtecaoSenha(Relogio relogio) : m_relogio(std::move(relogio)) {}

int ProtecaoSenha::esperaAposFalhas(int falhas) {
    if (falhas < falhasSemEspera)
        return 0;
    const int dobras = std::min(falhas - falhasSemEspera, 20);
    return int(std::min<qint64>(qint64(primeiraEsperaS) << dobras, esperaMaximaS));
}

int ProtecaoSenha::esperaRestanteS() const {
    const SenhaLocalRegistro r = SenhaLocalRepository::ler();
    if (!r.bloqueadoAte.isValid())
        return 0;
    const qint64 restante = m_relogio().msecsTo(r.bloqueadoAte);
    if (restante <= 0)
        return 0;
    // A clock set back after the wait began does not make it longer than it was.
    return int(std::min<qint64>((restante + 999) / 1000, r.esperaS));
}

bool ProtecaoSenha::emVerificacao() {
    return g_emVerificacao;
}

QByteArray ProtecaoSenha::derivar(const QString& senha, const QByteArray& sal, int iteracoes) {
    const QByteArray bytes = senha.toUtf8();
    QByteArray saida(32, Qt::Uninitialized);
    if (iteracoes <= 0 ||
        PKCS5_PBKDF2_HMAC(bytes.constData(), int(bytes.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size()),
                          iteracoes, EVP_sha256(), int(saida.size()),
                          reinterpret_cast<unsigned char*>(saida.data())) != 1)
        throw Exception(QStringLiteral("Falha ao conferir a senha."));
    return saida;
}

void ProtecaoSenha::registrarFalha() {
    const SenhaLocalRegistro r = SenhaLocalRepository::ler();
    const int falhas = r.falhas + 1;
    const int espera = esperaAposFalhas(falhas);
    SenhaLocalRepository::salvarTentativas(
        falhas, espera > 0 ? m_relogio().addSecs(espera) : QDateTime(), espera);
    qInfo().noquote() << "Senha de configurações recusada:" << falhas << "seguidas, espera"
                      << espera << "s";
}

void ProtecaoSenha::registrarAcerto() {
    SenhaLocalRepository::salvarTentativas(0, QDateTime(), 0);
}

QCoro::Task<> ProtecaoSenha::validar(QString senha, QString idVinculacao, Checagem checagem) {
    if (g_emVerificacao)
        throw SenhaEmVerificacaoException();
    if (const int espera = esperaRestanteS(); espera > 0)
        throw SenhaEmEsperaException(espera);
    const EmVerificacao emVerificacao;
    const Relogio relogio = m_relogio;
    bool semServidor = false;
    QString causa;
    try {
        QCoro::Task<> checada = checagem(senha);
        co_await std::move(checada);
    } catch (const SenhaInvalidaException&) {
        ProtecaoSenha(relogio).registrarFalha();
        throw;
    } catch (const std::exception& e) {
        semServidor = true;
        causa = exceptionText(e);
    }
    ProtecaoSenha protecao(relogio);
    if (!semServidor) {
        protecao.registrarAcerto();
        // A pairing without an id (the demonstration) accepts any password: nothing to keep.
        if (idVinculacao.isEmpty())
            co_return;
        // The slow hash runs on a worker thread: the screen keeps drawing meanwhile.
        QFuture<Verificador> futuro = QtConcurrent::run(&novoVerificador, senha);
        const Verificador v = co_await futuro;
        SenhaLocalRepository::salvarVerificador(v.sal, v.hash, iteracoes, idVinculacao);
        co_return;
    }
    qInfo().noquote() << "Senha conferida sem o servidor, que não respondeu:" << causa;
    const SenhaLocalRegistro r = SenhaLocalRepository::ler();
    if (r.hash.isEmpty() || r.idVinculacao.isEmpty() || r.idVinculacao != idVinculacao)
        throw SemVerificadorException();
    QFuture<bool> futuro = QtConcurrent::run(&confere, senha, r);
    const bool certa = co_await futuro;
    if (!certa) {
        protecao.registrarFalha();
        throw SenhaInvalidaException();
    }
    protecao.registrarAcerto();
}
