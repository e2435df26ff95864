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

QTextToSpeech* VozDoSistema::procurar(const std::optional<QStringList>& motores, QObject* dono) {
    const QStringList nomes = motores.value_or(QTextToSpeech::availableEngines());
    struct Oferta {
        QTextToSpeech* motor;
        QLocale local;
        QVoice voz;
    };
    QList<VozCandidata> candidatas;
    QList<Oferta> ofertas;
    QList<QTextToSpeech*> abertos;
    for (const QString& nome : nomes) {
        auto* tts = new QTextToSpeech(nome, dono);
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

// Lives on the speech thread: everything that touches an engine runs there.
class MotorDeVoz : public QObject {
    Q_OBJECT
public:
    void procurar(const VozDoSistema::Busca& busca) {
        m_tts = busca(this);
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
        m_tts->stop();
        m_tts->say(texto);
    }

Q_SIGNALS:
    void encontrado(bool ok, const QString& aviso);

private:
    QPointer<QTextToSpeech> m_tts;
};

VozDoSistema::VozDoSistema(std::optional<QStringList> motores, QObject* parent)
    : Voz(parent), m_semMotores(motores && motores->isEmpty()) {
    m_busca = [motores](QObject* dono) { return procurar(motores, dono); };
}

VozDoSistema::VozDoSistema(Busca busca, std::chrono::milliseconds limite, QObject* parent)
    : Voz(parent), m_busca(std::move(busca)), m_limite(limite) {}

VozDoSistema::~VozDoSistema() {
    if (!m_thread)
        return;
    m_thread->quit();
    // A speech daemon that does not answer keeps its caller waiting for good; the process
    // is ending, so the thread is left to the system rather than holding the exit up.
    if (!m_thread->wait(QDeadlineTimer(2000))) {
        qCWarning(lcUi) << "Voz: o mecanismo de voz não terminou; seguindo sem esperar";
        return;
    }
    delete m_thread;
}

VozDoSistema* VozDoSistema::doProcesso() {
    static QPointer<VozDoSistema> voz;
    if (!voz) {
        std::optional<QStringList> motores;
        if (qEnvironmentVariableIsSet("TARVIO_TESTING"))
            motores = QStringList();
        voz = new VozDoSistema(motores, QCoreApplication::instance());
    }
    return voz;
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
    auto* motor = new MotorDeVoz;
    motor->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, motor, &QObject::deleteLater);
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

#include "voz.moc"
