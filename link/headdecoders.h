#pragma once
// The head's three reply decoders behind the interface the frame assembler
// calls: main processor, ADC board and DSP.

#include "link/decoder_adcdsp.h"
#include "link/decoder_sys.h"
#include "link/framedecoders.h"

#include <memory>

namespace zyl {

class THeadDecoders final : public IFrameDecoders {
public:
    THeadDecoders() = default;

    void OdczytDanychSYS(const uint8_t* data, int len) override { m_sys.Decode(data, len); }
    void OdczytDanychADC(const uint8_t* data) override { m_adc.Decode(data); }
    void OdczytDanychDSP(const uint8_t* data) override { m_dsp.Decode(data); }

    TSysDecoder& sys() { return m_sys; }

private:
    TSysDecoder m_sys;
    TAdcDecoder m_adc;
    TDspDecoder m_dsp;
};

// Installs the program's decoders into the frame reader (done once when the
// link is set up; the reader keeps them across restarts).
void InstallHeadDecoders();

} // namespace zyl
