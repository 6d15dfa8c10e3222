#pragma once

#include <string>

namespace KwProtoBuf
{
class P3dFile;
}

// The text form of a scene that p3d-write turns into a ".p3d" file. One statement per line, words
// separated by blanks, "#" starts a comment. Numbers are C numbers (colours as 0xAARRGGBB); enumeration
// codes are the stored values of the file format (1 = unspecified). A statement adds to the object that
// the last statement of its kind started:
//
//   mesh NAME [normal|color] [list|fan|strip|lines|linestrip|points]     a mesh (default: normal list)
//     vertex X Y Z [NX NY NZ] [U V]        normal mesh: 3, 5, 6 or 8 numbers (no normal: filled at load)
//     vertex X Y Z ARGB [U V]              colour mesh: 4 or 6 numbers
//     indices I ...
//   skin NAME MESH                         a skinned mesh; takes the mesh MESH (defined before) as its own
//     bone_names NAME ...
//     inverse_bind M00 M01 ... M33         16 numbers, row by row; one per bone name, in order
//     influence [BONE WEIGHT] ...          the influences of the next vertex of the skin's mesh
//   camera NAME
//   animation NAME DURATION
//     channel NODE
//       key QX QY QZ QW TX TY TZ SX SY SZ  one key frame of the channel
//   model NAME
//     transform M00 ... M33                of the last model or camera
//     skeleton NAME
//       bone NAME NODE PARENT TX TY TZ QX QY QZ QW
//     draw MESH [FLAG] [NODE]              a mesh of the model; effect statements below describe it
//       states DEPTHWRITE DEPTHTEST COLORWRITE BLEND CULL
//       texture NAME [FILTER ADDRESSU ADDRESSV]
//       effect2d
//       effect3d SHADE [AMBIENT]
//       toon TEXTURE RAMP [AMBIENT]
//       material AMBIENT EMISSIVE DIFFUSE SPECULAR POWER      of the last effect3d or toon
//       ink ARGB WIDTH
//       pass                               later effect statements describe the next pass
namespace P3dText
{

// Fills file from the text; false with "line N: reason" in error.
bool Compile(const std::string& text, KwProtoBuf::P3dFile& file, std::string& error);

} // namespace P3dText
