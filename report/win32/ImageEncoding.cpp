/*
 * Encodes a bitmap as PNG or JPEG with the Windows Imaging Component and returns the file's bytes.
 * encodeImage builds a chain of COM objects, from factory to memory stream, encoder and frame, and
 * then copies the stream's contents out. Every step goes through checkStep, which turns a failed
 * HRESULT into an ExportError naming the step, while ComRef and ComScope release what was already
 * made.
 */
#include "report/win32/ImageEncoding.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <utility>

#include "report/model/ExportFormats.h"
#include "report/model/SafeWrite.h"

namespace sorvane::report {
namespace {

// Owns one reference to a COM object.
template <typename Interface> class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    Interface* get() const { return p_; }
    Interface* operator->() const { return p_; }
    // For calls that hand back a new reference. The holder must still be empty, because a pointer
    // already in it would be overwritten without a release.
    Interface** out() { return &p_; }

private:
    Interface* p_ = nullptr;
};

// COM for this thread while it lives; a thread that already has it keeps its own.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // Each successful CoInitializeEx, also one reporting that COM was already running, needs
        // its own CoUninitialize. A thread set up in another mode makes the call fail, and then
        // there is nothing to undo.
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

void checkStep(HRESULT result, ImageFile type, const char* step) {
    if (FAILED(result)) {
        char code[16];
        // Always eight hex digits, so E_OUTOFMEMORY reads 8007000E; with the terminator that is
        // nine of the sixteen characters.
        snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
        throw ExportError(std::string("Não foi possível gerar a imagem ") +
                          (type == ImageFile::Png ? "PNG" : "JPEG") + " (" + step + ", erro 0x" + code +
                          ").");
    }
}

} // namespace

std::string encodeImage(const PageImage& image, ImageFile type, double dpi) {
    const auto check = [type](HRESULT result, const char* step) { checkStep(result, type, step); };
    // Declared before all the interface holders, so that it is destroyed last: they must release
    // their objects while COM is still running.
    const ComScope com;
    ComRef<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.out())),
          "componente de imagens do Windows");
    ComRef<IStream> memory;
    // TRUE ties the memory block to the stream, which frees it on its last release.
    check(CreateStreamOnHGlobal(nullptr, TRUE, memory.out()), "memória");
    ComRef<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(type == ImageFile::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg,
                                 nullptr, encoder.out()),
          "codificador");
    check(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache), "codificador");
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.out(), options.out()), "quadro");
    // The options must be set before the frame's Initialize, which takes them in. PNG keeps the
    // encoder's defaults.
    if (type == ImageFile::Jpeg) {
        PROPBAG2 quality{};
        quality.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R4;
        // The encoder wants a quality from 0 to 1, so 90 would be passed as 0.9.
        value.fltVal = float(kJpegQuality) / 100.0f;
        check(options->Write(1, &quality, &value), "qualidade");
    }
    check(frame->Initialize(options.get()), "quadro");
    check(frame->SetSize(UINT(image.width), UINT(image.height)), "tamanho");
    check(frame->SetResolution(dpi, dpi), "resolução");
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    check(frame->SetPixelFormat(&format), "formato dos pontos");
    // SetPixelFormat may succeed and still put a different, nearest format into the variable. The
    // pixels are blue, green, red in 24 bits, so any other format is treated as a failure.
    if (format != GUID_WICPixelFormat24bppBGR)
        check(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "formato dos pontos");
    check(frame->WritePixels(UINT(image.height), UINT(image.stride), UINT(image.stride * image.height),
                             const_cast<BYTE*>(image.bits)),
          "pontos");
    // The frame has to be committed before the encoder, whose commit finishes the file in the
    // stream.
    check(frame->Commit(), "quadro");
    check(encoder->Commit(), "arquivo");

    HGLOBAL block = nullptr;
    check(GetHGlobalFromStream(memory.get(), &block), "memória");
    STATSTG stat{};
    // The block can be larger than what was written to it, so the length comes from the stream and
    // not from the block.
    check(memory->Stat(&stat, STATFLAG_NONAME), "memória");
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) check(E_OUTOFMEMORY, "memória");
    // Copies the bytes while the block is locked; the pointer is not valid after the unlock.
    std::string document(bytes, std::size_t(stat.cbSize.QuadPart));
    GlobalUnlock(block);
    return document;
}

} // namespace sorvane::report
