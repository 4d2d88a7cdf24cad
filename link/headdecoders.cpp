/*
 * Hands the frame reader one shared object holding all three decoders.
 */
#include "link/headdecoders.h"

#include "link/receiver.h"

namespace zyl {

void InstallHeadDecoders() { setReceiverDecoders(std::make_shared<THeadDecoders>()); }

} // namespace zyl
