// The link's own answers: the handshake, the model and the panel information,
// and the start-up conversation they carry on.
#include "console/core/commands.h"
#include "console/core/consolelink.h"
#include "console/core/consolestate.h"
#include "console/core/infokeys.h"
#include "platform/clock.h"
#include "platform/inifile.h"

namespace console
{

namespace ik = infokeys;

void ConsoleLink::addOwnRows()
{
    using busframe::AnswerView;
    const QString me = QStringLiteral("ConsoleLink");
    addRow(this, {module::Main, command::Version, QStringLiteral("HandshakePending"),
                  [this](const AnswerView&) { return m_state.HandshakePending; },
                  [this](const AnswerView& a) { handshakeAnswer(a); }, me});
    addRow(this, {module::Main,
                  command::Model,
                  {},
                  {},
                  [this](const AnswerView& a) { modelAnswer(a); },
                  me});
    addRow(this, {module::Panel, command::PanelInfo, QStringLiteral("data bytes 2, 3 = 76, 116"),
                  [](const AnswerView& a) { return parsePanelInfo(a).valid; },
                  [this](const AnswerView& a) { panelInfoAnswer(a); }, me});
}

void ConsoleLink::handshakeAnswer(const busframe::AnswerView& answer)
{
    // Before the first open nothing was asked.
    if (!m_handshake)
        return;
    m_handshake->accept(answer);
    emit connected(Handshake::connectedText());
    m_handshake->startConversation();
}

void ConsoleLink::requestModel()
{
    m_modelAwaited = true;
    m_modelRequestsSent = 0;
    m_lateModelAnswers = 0;
    sendModelRequest(++m_modelGeneration, 0);
}

void ConsoleLink::sendModelRequest(int generation, int sent)
{
    if (!m_modelAwaited || generation != m_modelGeneration)
        return;
    if (sent > kModelRetries) {
        emit modelUnanswered();
        return;
    }
    m_pace.send({module::Main, command::Model, 0});
    ++m_modelRequestsSent;
    m_clock.callAfter(kModelRetryMs, this,
                      [this, generation, sent] { sendModelRequest(generation, sent + 1); });
}

void ConsoleLink::modelAnswer(const busframe::AnswerView& answer)
{
    // A request sent again may still be answered after an earlier one was:
    // that answer repeats what is known and must not adapt the windows and
    // ask for the panel again in the middle of later work.
    if (!m_modelAwaited && m_lateModelAnswers > 0) {
        --m_lateModelAnswers;
        return;
    }
    m_lateModelAnswers = m_modelAwaited ? m_modelRequestsSent - 1 : 0;
    m_modelAwaited = false;
    const ModelAnswer model = parseModelAnswer(answer);
    storeModel(model);
    emit modelReported(model);
    emit modelAdapted();
    requestPanelInfo();
}

void ConsoleLink::storeModel(const ModelAnswer& model)
{
    ConsoleState& s = m_state;
    if (model.recognised) {
        s.modelCode = model.modelCode;
        if (model.modelCode == 1)
            s.brenikVariant = model.brenikVariant;
        if (model.hasVariantFlags) {
            s.digitalEdition = model.digitalEdition;
            s.tvModule = model.tvModule;
        }
    }
    // Written for every answer, an unknown model included.
    m_info.writeInteger(ik::Control, ik::ConXH, s.modelCode);
    m_info.writeInteger(ik::Control, ik::ShumaInt, s.digitalEdition);
    m_info.writeInteger(ik::Control, ik::TVInt, s.tvModule);
}

void ConsoleLink::requestPanelInfo()
{
    m_pace.send({module::Panel, command::PanelInfo, 0});
    m_state.PanelInfoRetries = 0;
    m_panelAwaited = true;
    ++m_panelGeneration;
    // The console's retries run on its Timer1; a room's on the clock.
    if (m_pace.timed())
        schedulePanelRetry(m_panelGeneration);
    else
        m_panelInfoTimer->start();
}

void ConsoleLink::schedulePanelRetry(int generation)
{
    m_clock.callAfter(kPanelRetryMs, this, [this, generation] {
        if (generation != m_panelGeneration || !m_panelAwaited)
            return;
        panelInfoTick();
        if (m_panelAwaited)
            schedulePanelRetry(generation);
    });
}

void ConsoleLink::panelInfoTick()
{
    ++m_state.PanelInfoRetries;
    if (m_state.PanelInfoRetries > kPanelRetries) {
        m_panelInfoTimer->stop();
        if (m_panelAwaited) {
            m_panelAwaited = false;
            emit panelInfoUnanswered();
        }
        return;
    }
    m_pace.send({module::Panel, command::PanelInfo, 0});
}

void ConsoleLink::panelInfoAnswer(const busframe::AnswerView& answer)
{
    ConsoleState& s = m_state;
    m_panelInfoTimer->stop();
    m_panelAwaited = false;
    ++m_panelGeneration;
    m_lastPanelInfo = answer.bytes();
    s.PanelInfoSeen = true;
    const PanelInfo panel = parsePanelInfo(answer);
    if (panel.materialKnown) {
        s.AluPanel = panel.aluminium;
        s.BigPanel = panel.bigPanel;
    }
    const bool first = s.FirstPanelInfo;
    emit panelInfoReported(answer.bytes(), first);
    if (first) {
        s.FirstPanelInfo = false;
        emit modelAdapted();
        send({module::Audio, command::ReadVolume, 0});
        m_clock.sleep(kVolumeReadGapMs);
        send({module::Audio, command::ReadMicVolume, 0});
    }
    // A panel read of the parameter editor ends with this answer.
    endEditorRead();
}

} // namespace console
