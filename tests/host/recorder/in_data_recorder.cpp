// A module that draws nothing and keeps what a render command handed it, read at the host's own byte
// offsets (written out by hand, not taken from hostapi/): the whole in_data record, and the sizes of
// the input layer (params[0]) and the output world. The reduced-resolution tests load it in the
// headless host to see what an effect sees.
#include <cstdint>
#include <cstring>

namespace {

constexpr int kCmdParamsSetup = 4;
constexpr int kCmdRender = 11;
constexpr std::size_t kInDataBytes = 408;
constexpr std::size_t kOutDataNumParams = 48;
constexpr std::size_t kParamDefUnion = 56;
constexpr std::size_t kLayerWidth = 36;
constexpr std::size_t kLayerHeight = 40;

unsigned char recordedInData[kInDataBytes];
int32_t recordedSizes[4];  // input width, height; output width, height

int32_t int32At(const void *base, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char *>(base) + offset, sizeof v);
    return v;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t EffectMain(int32_t cmd, void *in, void *out, void **params,
                                                          void *output, void *) {
    if (cmd == kCmdParamsSetup) {
        const int32_t one = 1;
        std::memcpy(static_cast<unsigned char *>(out) + kOutDataNumParams, &one, sizeof one);
    } else if (cmd == kCmdRender) {
        std::memcpy(recordedInData, in, kInDataBytes);
        const void *input = static_cast<const unsigned char *>(params[0]) + kParamDefUnion;
        recordedSizes[0] = int32At(input, kLayerWidth);
        recordedSizes[1] = int32At(input, kLayerHeight);
        recordedSizes[2] = int32At(output, kLayerWidth);
        recordedSizes[3] = int32At(output, kLayerHeight);
    }
    return 0;
}

__attribute__((visibility("default"))) int32_t PluginDataEntryFunction2(void *, void *, void *, const char *,
                                                                        const char *) {
    return 0;
}

__attribute__((visibility("default"))) int32_t PluginDataEntryFunction(void *, void *, void *, const char *,
                                                                       const char *) {
    return 0;
}

__attribute__((visibility("default"))) void VelloraRecordedRender(unsigned char *inData, int32_t *sizes) {
    std::memcpy(inData, recordedInData, kInDataBytes);
    std::memcpy(sizes, recordedSizes, sizeof recordedSizes);
}
}
