#include "ui/voz.h"

#include "ui/ui_logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

void Voz::setEstado(Estado estado, const QString& aviso) {
    if (m_estado == estado && m_aviso == aviso)
        return;
    m_estado = estado;
    m_aviso = aviso;
    Q_EMIT estadoChanged();
}

namespace {
// How well a voice says Brazilian Portuguese; 0 when it does not speak Portuguese at all.
int nota(const VozCandidata& v) {
    if (v.local.language() != QLocale::Portuguese)
        return 0;
    const QString nome = v.nome.toLower();
    const auto nomeTem = [&nome](std::initializer_list<const char*> partes) {
        for (const char* p : partes) {
            if (nome.contains(QLatin1String(p)))
                return true;
        }
        return false;
    };
    if (nomeTem({"brazil", "brasil", "pt-br", "pt_br"}))
        return 2;
    // A bare "pt" comes out as Brazil: the name tells the European voice apart.
    if (nomeTem({"portugal", "pt-pt", "pt_pt", "europe"}))
        return 1;
    return v.local.territory() == QLocale::Brazil ? 2 : 1;
}
}  // namespace

qsizetype escolherVoz(const QList<VozCandidata>& vozes) {
    qsizetype melhor = -1;
    int notaMelhor = 0;
    for (qsizetype i = 0; i < vozes.size(); ++i) {
        const int n = nota(vozes.at(i));
        if (n > notaMelhor) {
            melhor = i;
            notaMelhor = n;
        }
    }
    return melhor;
}

QTextToSpeech* VozDoSistema::procurar(const std::optional<QStringList>& motores, QObject* dono,
                                      const std::atomic<bool>& parar) {
    struct Oferta {
        QTextToSpeech* motor;
        QLocale local;
        QVoice voz;
    };
    QList<VozCandidata> candidatas;
    QList<Oferta> ofertas;
    QList<QTextToSpeech*> abertos;
    // Stopped, the process may be ending: no further engine is opened and nothing is
    // logged, as the loaders and logging of a closing process may already be gone.
    const auto desistir = [&abertos]() -> QTextToSpeech* {
        qDeleteAll(abertos);
        return nullptr;
    };
    if (parar.load())
        return nullptr;
    const QStringList nomes = motores.value_or(QTextToSpeech::availableEngines());
    for (const QString& nome : nomes) {
        if (parar.load())
            return desistir();
        // May wait on a speech daemon for a long time.
        auto* tts = new QTextToSpeech(nome, dono);
        if (parar.load()) {
            delete tts;
            return desistir();
        }
        if (tts->state() == QTextToSpeech::Error) {
            qCInfo(lcUi).noquote() << "Voz:" << nome << "indisponível:" << tts->errorString();
            delete tts;
            continue;
        }
        abertos << tts;
        bool temPortugues = false;
        const QList<QLocale> locais = tts->availableLocales();
        for (const QLocale& local : locais) {
            if (local.language() != QLocale::Portuguese)
                continue;
            tts->setLocale(local);
            const QList<QVoice> vozes = tts->availableVoices();
            for (const QVoice& v : vozes) {
                candidatas << VozCandidata{nome, v.name(), local};
                ofertas << Oferta{tts, local, v};
                temPortugues = true;
            }
        }
        if (parar.load())
            return desistir();
        if (!temPortugues)
            qCInfo(lcUi).noquote() << "Voz:" << nome << "não tem voz em português";
    }
    const qsizetype escolhida = escolherVoz(candidatas);
    QTextToSpeech* usado = nullptr;
    if (escolhida >= 0) {
        const Oferta& o = ofertas.at(escolhida);
        usado = o.motor;
        usado->setLocale(o.local);
        usado->setVoice(o.voz);
        qCInfo(lcUi).noquote() << "Voz:" << candidatas.at(escolhida).motor << o.voz.name()
                               << o.local.name();
    }
    for (QTextToSpeech* tts : std::as_const(abertos)) {
        if (tts != usado)
            delete tts;
    }
    return usado;
}

// Lives on the speech thread: everything that touches an engine runs there. It knows
// nothing of the VozDoSistema, which may be gone while a search still runs here.
class MotorDeVoz : public QObject {
    Q_OBJECT
public:
    explicit MotorDeVoz(std::shared_ptr<const std::atomic<bool>> parar)
        : m_parar(std::move(parar)) {}

    void procurar(const VozDoSistema::Busca& busca) {
        QTextToSpeech* tts = busca(this, *m_parar);
        if (m_parar->load()) {
            // Nobody waits for the answer any more; the engine goes with this object when
            // the thread ends.
            return;
        }
        m_tts = tts;
        if (!m_tts) {
            Q_EMIT encontrado(false, VozDoSistema::semVoz());
            return;
        }
        connect(m_tts, &QTextToSpeech::errorOccurred, this,
                [](QTextToSpeech::ErrorReason, const QString& texto) {
                    qCWarning(lcUi).noquote() << "Voz: falhou:" << texto;
                });
        Q_EMIT encontrado(true, QString());
    }

    void falar(const QString& texto) {
        if (!m_tts)
            return;
        // What is still being said is about an earlier scan: cut off, not queued behind.
        m_tts->stop();
        m_tts->say(texto);
    }

    void calar() {
        if (m_tts)
            m_tts->stop();
    }

Q_SIGNALS:
    void encontrado(bool ok, const QString& aviso);

private:
    std::shared_ptr<const std::atomic<bool>> m_parar;
    QPointer<QTextToSpeech> m_tts;
};

VozDoSistema::VozDoSistema(std::optional<QStringList> motores, QObject* parent)
    : Voz(parent), m_semMotores(motores && motores->isEmpty()) {
    m_busca = [motores](QObject* dono, const std::atomic<bool>& parar) {
        return procurar(motores, dono, parar);
    };
}

VozDoSistema::VozDoSistema(Busca busca, std::chrono::milliseconds limite,
                           std::chrono::milliseconds esperaFim, QObject* parent)
    : Voz(parent), m_busca(std::move(busca)), m_limite(limite), m_esperaFim(esperaFim) {}

VozDoSistema::~VozDoSistema() {
    // Before anything else: a search still running must open no further engine, whether
    // or not the thread is waited for.
    m_parar->store(true);
    if (!m_thread)
        return;
    m_thread->quit();
    // A speech daemon that does not answer keeps its caller waiting for good; the process
    // is ending, so the thread is left to the system rather than holding the exit up (it
    // deletes itself if it ever finishes).
    if (!m_thread->wait(QDeadlineTimer(m_esperaFim.count()))) {
        qCWarning(lcUi) << "Voz: o mecanismo de voz não terminou; seguindo sem esperar";
        return;
    }
    // The thread has ended: its engine goes now, whether or not its deferred deletion ran.
    delete m_motor.data();
    delete m_thread;
}

std::optional<QStringList> VozDoSistema::motoresDoAmbiente() {
    if (qEnvironmentVariableIsSet("TARVIO_TESTING"))
        return QStringList();
    if (qEnvironmentVariableIsSet("TARVIO_SPEECH_ENGINES"))
        return qEnvironmentVariable("TARVIO_SPEECH_ENGINES")
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    return std::nullopt;
}

QString VozDoSistema::semVoz() {
    return QStringLiteral("Nenhuma voz em português está instalada neste computador.");
}

QString VozDoSistema::semResposta() {
    return QStringLiteral(
        "O serviço de voz deste computador não respondeu a tempo; a leitura em voz alta fica "
        "desligada.");
}

void VozDoSistema::verificar() {
    if (estado() != Estado::naoVerificada)
        return;
    if (m_semMotores) {
        setEstado(Estado::indisponivel, semVoz());
        return;
    }
    setEstado(Estado::procurando);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("tarvio-voz"));
    auto* motor = new MotorDeVoz(m_parar);
    motor->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, motor, &QObject::deleteLater);
    // A thread left behind at the end frees itself once its daemon lets it go.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(motor, &MotorDeVoz::encontrado, this, &VozDoSistema::encontrado);
    m_motor = motor;
    m_thread->start();
    QMetaObject::invokeMethod(motor, [motor, busca = m_busca] { motor->procurar(busca); });
    // A speech daemon that hangs must not leave the settings saying "looking" for good.
    QTimer::singleShot(m_limite, this, [this] {
        if (estado() != Estado::procurando)
            return;
        qCWarning(lcUi) << "Voz: a busca passou do tempo limite";
        m_pendente.clear();
        setEstado(Estado::indisponivel, semResposta());
    });
}

void VozDoSistema::encontrado(bool ok, const QString& aviso) {
    setEstado(ok ? Estado::disponivel : Estado::indisponivel, aviso);
    const QString pendente = std::exchange(m_pendente, QString());
    if (ok && !pendente.isEmpty())
        falar(pendente);
}

void VozDoSistema::falar(const QString& texto) {
    switch (estado()) {
        case Estado::naoVerificada:
            m_pendente = texto;
            verificar();
            return;
        case Estado::procurando:
            m_pendente = texto;
            return;
        case Estado::indisponivel:
            // Also after the time limit: a price said many seconds late helps nobody.
            return;
        case Estado::disponivel:
            break;
    }
    if (MotorDeVoz* motor = m_motor.data())
        QMetaObject::invokeMethod(motor, [motor, texto] { motor->falar(texto); });
}

void VozDoSistema::calar() {
    m_pendente.clear();
    if (estado() != Estado::disponivel)
        return;
    if (MotorDeVoz* motor = m_motor.data())
        QMetaObject::invokeMethod(motor, [motor] { motor->calar(); });
}

#include "voz.moc"
