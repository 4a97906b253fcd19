/*
 * Loads a glTF model from a path or from bytes and turns it into plain engine data. Both loaders
 * take the same path: tinygltf parses under a guard against exceptions, images stored in buffer
 * views are decoded once their ranges are checked, then ConvertModel builds the result. Conversion
 * runs in the order textures, materials, meshes, nodes, because later stages look up earlier
 * results by the file's own indices, so each list must keep one entry per source item. Accessor
 * data is read only through Reader, which checks a whole accessor before its elements are fetched.
 * The caller's output is assigned at the very end, so a refused model leaves it as it was.
 */
#include "platform/render/gltf.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/render/image_io.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

namespace platform {

namespace {

// Bounds-checked access to accessor data. Check fills a View or leaves the reason in `error`; the
// static readers then fetch elements with no checks of their own.
struct Reader {
    const tinygltf::Model& model;
    std::string error;

    // Component `c` of element `i` of an accessor as float, normalised integers mapped to 0..1 / -1..1.
    // Checks the whole accessor against its buffer once in Check(); Read assumes that passed.
    struct View {
        // Borrowed from the model's buffer, so a View must not outlive the model or any change to
        // its buffers.
        const unsigned char* data = nullptr;
        // Bytes from one element to the next; larger than the element itself when attributes are
        // interleaved.
        size_t stride = 0;
        size_t count = 0;
        int componentType = 0;
        int components = 0;
        bool normalized = false;
    };

    // Follows accessor, buffer view and buffer in turn, checking each index before it is used,
    // then proves that the last element ends inside the view and the view inside the buffer. `v`
    // is written only on success. An absent attribute passed as -1 is refused by the first test.
    bool Check(int accessorIndex, View& v, const char* what) {
        if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size()))
            return Fail(std::string(what) + ": accessor " + std::to_string(accessorIndex) +
                        " does not exist");
        const auto& a = model.accessors[static_cast<size_t>(accessorIndex)];
        if (a.sparse.isSparse) return Fail(std::string(what) + ": sparse accessors are not supported");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
            return Fail(std::string(what) + ": accessor without a buffer view");
        const auto& bv = model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (bv.buffer < 0 || bv.buffer >= static_cast<int>(model.buffers.size()))
            return Fail(std::string(what) + ": buffer view without a buffer");
        const auto& buf = model.buffers[static_cast<size_t>(bv.buffer)];
        // tinygltf gives the packed element size when the view names no stride, and a negative
        // value for a layout it cannot accept; the size lookups below are negative for unknown
        // types too. They stay signed until those are refused, since a cast would turn -1 into a
        // huge size.
        int stride = a.ByteStride(bv);
        int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (stride <= 0 || compSize <= 0 || comps <= 0)
            return Fail(std::string(what) + ": bad accessor layout");
        // Every sum and product is checked before it is formed: counts and offsets come from the file
        // and may lie near 2^64, where an unchecked bound wraps and lets reads run anywhere.
        const size_t elementSize = static_cast<size_t>(compSize) * static_cast<size_t>(comps);
        const size_t step = static_cast<size_t>(stride);
        // Subtracts from the limit instead of adding to the offset, so nothing can wrap. Offset 8
        // with length 100 against a limit of 104 fails, because 100 > 96.
        auto fits = [](size_t offset, size_t length, size_t limit) { return offset <= limit && length <= limit - offset; };
        const bool countFits = a.count == 0 || a.count - 1 <= (SIZE_MAX - elementSize) / step;
        // The last element needs only its own bytes, not a full stride: 10 elements of 12 bytes at
        // stride 32 need 32 * 9 + 12 = 300 bytes, not 320. An empty accessor needs none, which
        // also keeps count - 1 from wrapping.
        const size_t needed = !countFits ? 0 : a.count == 0 ? 0 : step * (a.count - 1) + elementSize;
        if (!countFits || !fits(bv.byteOffset, bv.byteLength, buf.data.size()) ||
            !fits(a.byteOffset, needed, bv.byteLength))
            return Fail(std::string(what) + ": accessor '" + a.name + "' runs past its buffer");
        // Cannot wrap: the accessor's offset lies within the view, and the view's end within the
        // buffer.
        const size_t start = bv.byteOffset + a.byteOffset;
        v = {buf.data.data() + start,
             static_cast<size_t>(stride),
             a.count,
             a.componentType,
             comps,
             a.normalized};
        return true;
    }

    // Needs i < count and c < components of a View that Check filled. Multi-byte values are copied
    // with memcpy because file data need not be aligned for their type.
    static float Read(const View& v, size_t i, int c) {
        const unsigned char* p = v.data + v.stride * i;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p + 4 * c, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            float f = p[c];
            return v.normalized ? f / 255.0f : f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            float f = static_cast<float>(static_cast<int8_t>(p[c]));
            // Two's complement has one more negative step than positive: -128 / 127 is about
            // -1.008, so it is clamped to -1. The 16-bit case below does the same for -32768.
            return v.normalized ? std::max(f / 127.0f, -1.0f) : f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p + 2 * c, 2);
            return v.normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p + 2 * c, 2);
            return v.normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p + 4 * c, 4);
            return static_cast<float>(u);
        }
        default:
            // Component types without a case above read as zero rather than failing.
            return 0;
        }
    }

    // Indices stay integers, since a float holds whole numbers exactly only up to 2^24. The caller
    // has already limited the type to unsigned byte, short or int, so the default case is the
    // 32-bit one.
    static uint32_t ReadIndex(const View& v, size_t i) {
        const unsigned char* p = v.data + v.stride * i;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return s;
        }
        default: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
        }
    }

    // Returns false so that a check can record its reason and leave in one statement.
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// File access for tinygltf that keeps to one folder. user_data is the canonical folder.
bool InsideFolder(const std::string& file, void* folder) {
    std::error_code ec;
    // Resolves links and ".." in the part of the path that exists. A missing file therefore still
    // gets a comparable path, and its absence is left for the existence check or the read to
    // report.
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path& root = *static_cast<const std::filesystem::path*>(folder);
    // Compares whole path components, not characters: with root /a/assets, the file
    // /a/assets/x.bin uses up the root and passes, while /a/assets2/x.bin differs at the second
    // name and is refused.
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}
bool ConfinedFileExists(const std::string& file, void* folder) {
    // The folder test comes first, so the disk is not asked whether a file outside the folder
    // exists.
    return InsideFolder(file, folder) && tinygltf::FileExists(file, nullptr);
}
bool ConfinedReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                           void* folder) {
    if (!InsideFolder(file, folder)) {
        // Appends, because tinygltf gathers several messages in the same string.
        if (err) *err += "'" + file + "' leaves the asset folder\n";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, file, nullptr);
}
// Fills the write slot of tinygltf's callback set; loading has no need to write.
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

Vec3 MirrorX(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// The same rotation seen in the x-mirrored frame.
Quat MirrorX(Quat q) {
    // Mirroring x leaves turns about x alone and reverses those about y and z: a quarter turn
    // about y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707).
    return Quat(q.w, q.x, -q.y, -q.z);
}

// Images inside a model decode through the engine's own decoder, with its size limit, to RGBA8.
// An image stored in a buffer view is left for DecodeBufferViewImages: the reader hands over the view's
// bytes without checking the view against its buffer, so they may run past it.
bool DecodeModelImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // Reporting success here only postpones the work: the pixels stay undecoded until
    // DecodeBufferViewImages runs, so that call must come before ConvertModel.
    if (image->bufferView != -1) return true;
    std::string why;
    if (size < 0 || !detail::DecodeImageMemory(bytes, static_cast<size_t>(size), image->width, image->height,
                                               image->image, &why)) {
        if (err) *err += "image " + std::to_string(index) + " '" + image->name + "': " + why + "\n";
        return false;
    }
    // The decoder's output is RGBA8 whatever the source held, so the format fields must say so;
    // ConvertModel works out its pixel offsets from them.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

// `fail` stores the reason and returns false, so its result can be returned directly. `out` is
// changed only when this returns true.
bool ConvertModel(const tinygltf::Model& model, ModelData& out, const std::function<bool(const std::string&)>& fail);

// Decodes the images that live in buffer views once their views are known to lie inside their buffers.
bool DecodeBufferViewImages(tinygltf::Model& model, const std::function<bool(const std::string&)>& fail) {
    for (size_t i = 0; i < model.images.size(); ++i) {
        tinygltf::Image& image = model.images[i];
        // Images from files or data: URIs were already decoded by the callback during parsing.
        if (image.bufferView < 0) continue;
        const std::string what = "image " + std::to_string(i) + " '" + image.name + "'";
        if (static_cast<size_t>(image.bufferView) >= model.bufferViews.size())
            return fail(what + ": buffer view " + std::to_string(image.bufferView) + " does not exist");
        const auto& view = model.bufferViews[static_cast<size_t>(image.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
            return fail(what + ": buffer view without a buffer");
        const auto& data = model.buffers[static_cast<size_t>(view.buffer)].data;
        // The offset is tested first so that the subtraction cannot wrap. With 120 bytes of data,
        // offset 100 and length 50 are refused because only 20 bytes remain.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return fail(what + ": buffer view runs past its buffer");
        std::string why;
        if (!detail::DecodeImageMemory(data.data() + view.byteOffset, view.byteLength, image.width, image.height,
                                       image.image, &why))
            return fail(what + ": " + why);
        image.component = 4;
        image.bits = 8;
        image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    }
    return true;
}

// tinygltf reports most faults through `err`, but some malformed files (an index past the end of an
// empty list) make it throw from a checked vector access instead: those are refused the same way.
template <class Parse> bool ParseGuarded(std::string& err, Parse&& parse) {
    // An exception would otherwise leave the loaders, which promise false and a reason. Its text
    // replaces whatever `err` had gathered.
    try {
        return parse();
    } catch (const std::exception& e) {
        err = std::string("malformed: ") + e.what();
        return false;
    }
}

} // namespace

bool LoadGltf(const std::string& path, ModelData& out, std::string* error, const std::string& confineTo) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "model '" + path + "': " + why;
        return false;
    };
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&DecodeModelImage, nullptr);
    // Declared at function scope because the callbacks keep its address; it has to stay alive
    // until parsing is over.
    std::filesystem::path folder;
    if (!confineTo.empty()) {
        std::error_code ec;
        // Made canonical once here, as InsideFolder compares it with resolved paths. This form of
        // the call also fails when the folder does not exist.
        folder = std::filesystem::canonical(confineTo, ec);
        if (ec) return fail("the asset folder '" + confineTo + "' does not exist");
        // Installed only when a folder is given; with an empty `confineTo`, tinygltf's own file
        // access stays in place.
        loader.SetFsCallbacks(
            {&ConfinedFileExists, &tinygltf::ExpandFilePath, &ConfinedReadWholeFile, &RefuseWrite, &folder});
    }
    tinygltf::Model model;
    std::string err, warn;
    // The container is chosen by the exact, case-sensitive ending of the path, not by looking at
    // the content.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = ParseGuarded(err, [&] {
        return binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                      : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    });
    if (!ok) return fail(err.empty() ? "cannot be read" : err);
    if (!DecodeBufferViewImages(model, fail)) return false;
    return ConvertModel(model, out, fail);
}

bool LoadGltfMemory(const uint8_t* bytes, size_t size, bool binary, const std::string& name, ModelData& out,
                    std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "model '" + name + "': " + why;
        return false;
    };
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // cast below.
    if (size > std::numeric_limits<unsigned int>::max()) return fail("larger than 4 GB");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&DecodeModelImage, nullptr);
    // Nothing outside the bytes: only data: URIs resolve.
    static const std::filesystem::path nowhere = "/nonexistent-folder-for-in-memory-models";
    // The callbacks take a plain void pointer, hence the const_cast; InsideFolder reads the path
    // through a pointer to const. The path is static, so it outlives the loader.
    loader.SetFsCallbacks({&ConfinedFileExists, &tinygltf::ExpandFilePath, &ConfinedReadWholeFile, &RefuseWrite,
                           const_cast<std::filesystem::path*>(&nowhere)});
    tinygltf::Model model;
    std::string err, warn;
    const auto length = static_cast<unsigned int>(size);
    const bool ok = ParseGuarded(err, [&] {
        return binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes, length, nowhere.string())
                      : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes),
                                                   length, nowhere.string());
    });
    if (!ok) return fail(err.empty() ? "cannot be read" : err);
    if (!DecodeBufferViewImages(model, fail)) return false;
    return ConvertModel(model, out, fail);
}

namespace {

bool ConvertModel(const tinygltf::Model& model, ModelData& out, const std::function<bool(const std::string&)>& fail) {
    // Everything is built in this local, so any of the early returns below simply drops the
    // partial model.
    ModelData data;
    Reader reader{model, {}};

    for (const auto& t : model.textures) {
        if (t.source < 0 || t.source >= static_cast<int>(model.images.size())) {
            // A texture with no usable image still takes its slot, as materials refer to textures
            // by position. White leaves the material's colour unchanged when multiplied.
            data.textures.push_back(Texture::Solid(Color(1)));
            continue;
        }
        const auto& img = model.images[static_cast<size_t>(t.source)];
        const int comps = img.component, bytes = img.bits / 8;
        // Guards the copy below: the sides must be positive and limited, the format known, and the
        // pixel buffer at least as long as they imply. A 2 x 2 image with 4 channels of 8 bits
        // needs 16 bytes.
        if (img.width <= 0 || img.height <= 0 || img.width > detail::kMaxImageSide ||
            img.height > detail::kMaxImageSide || comps < 1 || comps > 4 || (bytes != 1 && bytes != 2) ||
            img.image.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) *
                                   static_cast<size_t>(comps * bytes))
            return fail("image '" + img.name + img.uri + "' is not 8 or 16 bit with 1 to 4 channels");
        std::vector<uint8_t> rgba(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
        for (size_t p = 0; p < rgba.size() / 4; ++p)
            for (int c = 0; c < 4; ++c) {
                // Worked cases for alpha (c = 3): one channel gives src 1, which does not exist,
                // so alpha stays 255; two channels give src 1, the stored alpha; three give src 3,
                // again 255; four give src 3, the stored alpha.
                int src = comps >= 3 ? c : (c < 3 ? 0 : 1); // grey (+alpha) spreads over rgb
                uint8_t v = 255;
                if (src < comps) {
                    size_t at = (p * static_cast<size_t>(comps) + static_cast<size_t>(src)) *
                                static_cast<size_t>(bytes);
                    // A 16-bit sample 0xABCD is stored as CD AB, so the byte at offset 1 is AB.
                    v = img.image[at + (bytes == 2 ? 1 : 0)]; // 16-bit little-endian: keep the high byte
                }
                rgba[p * 4 + static_cast<size_t>(c)] = v;
            }
        data.textures.push_back(std::make_shared<Texture>(img.width, img.height, std::move(rgba)));
    }

    for (const auto& m : model.materials) {
        auto mat = std::make_shared<Material>(ShaderKind::Lit);
        mat->name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            mat->color = Color(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                               pbr.baseColorFactor[3]);
        if (pbr.baseColorTexture.index >= 0 &&
            pbr.baseColorTexture.index < static_cast<int>(data.textures.size()))
            mat->texture = data.textures[static_cast<size_t>(pbr.baseColorTexture.index)];
        if (m.emissiveFactor.size() == 3)
            mat->emissive = Color(m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2], 1);
        mat->doubleSided = m.doubleSided;
        // BLEND alone switches the shader; the other alpha modes keep Lit.
        if (m.alphaMode == "BLEND") mat->shader = ShaderKind::Transparent;
        // Smooth, non-metal surfaces get a small highlight.
        mat->SetFloat("Specular", static_cast<float>((1.0 - pbr.roughnessFactor) * 0.5));
        // Roughness 0 gives specular 0.5 and shininess 64, roughness 0.5 gives 0.25 and 36, and
        // roughness 1 gives 0 and 8, so the highlight fades out and widens as roughness grows.
        mat->SetFloat("Shininess", static_cast<float>(8.0 + (1.0 - pbr.roughnessFactor) * 56.0));
        data.materials.push_back(mat);
    }
    // One instance shared by all primitives without a valid material, in every mesh of this model.
    // It is not added to data.materials, which keeps that list in step with the file's.
    auto defaultMaterial = std::make_shared<Material>(ShaderKind::Lit);
    defaultMaterial->name = "Default";

    for (const auto& gm : model.meshes) {
        ModelMesh mm;
        std::vector<Vec3> positions, normals;
        std::vector<Vec2> uvs;
        std::vector<Color> colors;
        bool anyNormals = false, anyUV = false, anyColors = false;
        std::vector<std::vector<uint32_t>> subMeshes;
        for (const auto& prim : gm.primitives) {
            // -1 is tinygltf's value for a mode that was not set, and glTF's default mode is
            // triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                return fail("mesh '" + gm.name + "': only triangle primitives are supported");
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            Reader::View pos, nrm, uv, col, idx;
            if (!reader.Check(attr("POSITION"), pos, "POSITION"))
                return fail("mesh '" + gm.name + "': " + reader.error);
            const bool hasN = attr("NORMAL") >= 0, hasUV = attr("TEXCOORD_0") >= 0,
                       hasC = attr("COLOR_0") >= 0;
            if (hasN && !reader.Check(attr("NORMAL"), nrm, "NORMAL"))
                return fail("mesh '" + gm.name + "': " + reader.error);
            if (hasUV && !reader.Check(attr("TEXCOORD_0"), uv, "TEXCOORD_0"))
                return fail("mesh '" + gm.name + "': " + reader.error);
            if (hasC && !reader.Check(attr("COLOR_0"), col, "COLOR_0"))
                return fail("mesh '" + gm.name + "': " + reader.error);
            // Equal counts let the vertex loop run every stream to pos.count, and the component
            // tests keep each Read within its element. Both rest on this, as Read checks neither.
            if (pos.components != 3 || (hasN && (nrm.components != 3 || nrm.count != pos.count)) ||
                (hasUV && (uv.components != 2 || uv.count != pos.count)) ||
                (hasC && (col.components < 3 || col.count != pos.count)))
                return fail("mesh '" + gm.name + "': vertex attributes of mismatched type or count");
            // The primitives of a mesh share one set of vertex arrays, so indices are shifted by
            // the vertices already there: after a first primitive of 24 vertices, index 0 of the
            // second becomes 24.
            const uint32_t base = static_cast<uint32_t>(positions.size());
            // Earlier primitives without a stream get defaults so every stream stays vertex-aligned.
            if (hasN && !anyNormals) normals.assign(positions.size(), axis::Up), anyNormals = true;
            if (hasUV && !anyUV) uvs.assign(positions.size(), Vec2(0)), anyUV = true;
            if (hasC && !anyColors) colors.assign(positions.size(), Color(1)), anyColors = true;
            for (size_t i = 0; i < pos.count; ++i) {
                positions.push_back(
                    MirrorX(Vec3(Reader::Read(pos, i, 0), Reader::Read(pos, i, 1), Reader::Read(pos, i, 2))));
                if (anyNormals)
                    normals.push_back(hasN ? MirrorX(Vec3(Reader::Read(nrm, i, 0), Reader::Read(nrm, i, 1),
                                                          Reader::Read(nrm, i, 2)))
                                           : axis::Up);
                // Once any primitive has brought a stream, each later vertex must add an entry to
                // it, with a default if its own primitive lacks one. The v flip applies to file
                // values only: 0.25 becomes 0.75.
                if (anyUV)
                    uvs.push_back(hasUV ? Vec2(Reader::Read(uv, i, 0), 1.0f - Reader::Read(uv, i, 1))
                                        : Vec2(0));
                if (anyColors)
                    colors.push_back(hasC ? Color(Reader::Read(col, i, 0), Reader::Read(col, i, 1),
                                                  Reader::Read(col, i, 2),
                                                  col.components == 4 ? Reader::Read(col, i, 3) : 1.0f)
                                          : Color(1));
            }
            std::vector<uint32_t> tri;
            if (prim.indices >= 0) {
                if (!reader.Check(prim.indices, idx, "indices"))
                    return fail("mesh '" + gm.name + "': " + reader.error);
                if (idx.components != 1 || (idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                            idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
                    return fail("mesh '" + gm.name + "': indices must be unsigned scalars");
                tri.reserve(idx.count);
                for (size_t i = 0; i < idx.count; ++i) {
                    uint32_t v = Reader::ReadIndex(idx, i);
                    // Tested before the shift and against this primitive's own count, so an index
                    // cannot reach into a neighbour's vertices or past the arrays.
                    if (v >= pos.count)
                        return fail("mesh '" + gm.name + "': index " + std::to_string(v) +
                                    " out of range for " + std::to_string(pos.count) + " vertices");
                    tri.push_back(base + v);
                }
            } else {
                // Without indices, each run of three consecutive vertices is a triangle.
                for (size_t i = 0; i < pos.count; ++i)
                    tri.push_back(base + static_cast<uint32_t>(i));
            }
            // Drops an incomplete last triangle, 8 indices becoming 6, which also keeps t + 2 in
            // range in the loop below.
            tri.resize(tri.size() / 3 * 3);
            // Mirroring x keeps the picture (the viewer's right maps to the viewer's right), so the
            // counter-clockwise front faces stay counter-clockwise on screen: reverse each triangle.
            for (size_t t = 0; t < tri.size(); t += 3)
                std::swap(tri[t + 1], tri[t + 2]);
            subMeshes.push_back(std::move(tri));
            // Added together with the sub-mesh, even when its triangle list is empty, so material
            // s belongs to sub-mesh s.
            mm.materials.push_back(prim.material >= 0 &&
                                           prim.material < static_cast<int>(data.materials.size())
                                       ? data.materials[static_cast<size_t>(prim.material)]
                                       : defaultMaterial);
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gm.name;
        // One primitive with normals is enough to keep the stored ones; the vertices of primitives
        // without them then hold the default up vector.
        const bool needNormals = !anyNormals;
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uvs));
        mesh->SetColors(std::move(colors));
        mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
        for (size_t s = 0; s < subMeshes.size(); ++s)
            mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
        // Has to follow the positions and triangles, since the normals are derived from the faces.
        if (needNormals) mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mm.mesh = std::move(mesh);
        data.meshes.push_back(std::move(mm));
    }

    for (const auto& n : model.nodes) {
        ModelNode node;
        node.name = n.name;
        // Meshes were converted one for one, so the file's index is still right; an index out of
        // range means a node without a mesh.
        node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(data.meshes.size()) ? n.mesh : -1;
        // A full matrix takes precedence over separate translation, rotation and scale. It is
        // stored by columns, so element 12 lands in m[3][0], the x translation. Skew and
        // perspective have no place in ModelNode and are dropped.
        if (n.matrix.size() == 16) {
            Mat4 m;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c][r] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
            Vec3 skew;
            Vec4 perspective;
            glm::decompose(m, node.scale, node.rotation, node.position, skew, perspective);
        } else {
            if (n.translation.size() == 3)
                node.position = Vec3(n.translation[0], n.translation[1], n.translation[2]);
            // glTF stores x, y, z, w, while this constructor takes w first.
            if (n.rotation.size() == 4)
                node.rotation = Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            if (n.scale.size() == 3) node.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
        // Applied to both forms of transform, to match the mirrored vertices. Scale needs no
        // change, because scaling along the axes gives the same result before or after a mirror in
        // x.
        node.position = MirrorX(node.position);
        node.rotation = glm::normalize(MirrorX(node.rotation));
        data.nodes.push_back(std::move(node));
    }
    // Runs after all nodes exist, as a child may come later in the list than its parent. A child
    // that already has a parent is refused, which also catches one listed twice; this single
    // parent is what the walk below relies on.
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int c : model.nodes[i].children) {
            if (c < 0 || c >= static_cast<int>(data.nodes.size()) ||
                data.nodes[static_cast<size_t>(c)].parent >= 0 || c == static_cast<int>(i))
                return fail("node '" + model.nodes[i].name + "' has a bad or shared child " +
                            std::to_string(c));
            data.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            data.nodes[i].children.push_back(c);
        }
    // One pass down from the parentless nodes: a node never reached sits on a loop back to an
    // ancestor (every walk of the tree would be endless), and depth is limited as the JSON reader's
    // nesting is, since building and drawing the tree recurse.
    {
        // An explicit stack, so a deeply nested file cannot exhaust the call stack before the
        // depth limit refuses it.
        std::vector<std::pair<int, int>> open; // node, depth
        for (size_t i = 0; i < data.nodes.size(); ++i)
            if (data.nodes[i].parent < 0) open.push_back({static_cast<int>(i), 1});
        size_t reached = 0;
        while (!open.empty()) {
            auto [n, depth] = open.back();
            open.pop_back();
            ++reached;
            if (depth > kMaxGltfNodeDepth)
                return fail("nodes nest deeper than " + std::to_string(kMaxGltfNodeDepth) + " levels");
            for (int c : data.nodes[static_cast<size_t>(n)].children)
                open.push_back({c, depth + 1});
        }
        // Each node has at most one parent and so is counted at most once. If nodes 0 and 1 are
        // each other's child, neither is parentless, the walk starts empty, and 0 reached differs
        // from 2.
        if (reached != data.nodes.size()) return fail("the node hierarchy has a cycle");
    }
    // Without a default scene the first one is used. An index past the list falls through to the
    // branch that takes all parentless nodes.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0 && sceneIndex < static_cast<int>(model.scenes.size())) {
        // Entries that are out of range or have a parent are skipped, so a root is always the top
        // of its tree.
        for (int r : model.scenes[static_cast<size_t>(sceneIndex)].nodes)
            if (r >= 0 && r < static_cast<int>(data.nodes.size()) &&
                data.nodes[static_cast<size_t>(r)].parent < 0)
                data.roots.push_back(r);
    } else {
        for (size_t i = 0; i < data.nodes.size(); ++i)
            if (data.nodes[i].parent < 0) data.roots.push_back(static_cast<int>(i));
    }
    out = std::move(data);
    return true;
}

} // namespace

} // namespace platform
