/*
 * Builds complete COLLADA 1.4.1 documents as strings and derives variants of them by replacing
 * text. Document puts the XML declaration and the root element around a body, and the three
 * constants are bodies wrapped in this way. A test gives a constant to the reader as it stands, or
 * passes a copy through one or more With calls, each working on the result of the one before.
 * Since variants are made by matching text, the exact spelling, spacing and order of the elements
 * matter to the callers: reformatting a fixture can make an edit miss its place or hit another.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

// Small COLLADA documents written by hand for the reader's tests, and a way to vary them.
namespace DaeFixture
{

// The document with the first occurrence of from replaced by to (which the test expects to find).
inline std::string With(std::string document, const std::string& from, const std::string& to)
{
    // Just the first match is edited, so from has to be long enough to single out its place. In
    // kSkinnedStrip the text count="2" stands on many elements and is met first on the joints'
    // Name_array; to reach the accessor of the weights, a caller includes the tag and its source
    // attribute too. Blanks count as well: groups of numbers are parted by two spaces, and a match
    // across a line break needs the indentation of the next line. In a chain of calls, text put in
    // by an earlier call is searched like the rest.
    const size_t at = document.find(from);
    // A missing text is a mistake in the test or a changed fixture, not in the reader, so it is
    // reported here together with the text that was looked for. EXPECT_NE is used because the
    // ASSERT macros of gtest return without a value, which does not compile in a function that
    // returns a string. The test therefore runs on with the unedited document, and later failures
    // in the same test may merely follow from this one.
    EXPECT_NE(at, std::string::npos) << "the fixture holds no \"" << from << "\"";
    // Without a match, at is npos, and replace throws std::out_of_range for a position beyond the
    // end, which would end the test with an exception on top of the message above. The two texts
    // may differ in length, as the rest of the document moves along. An empty to deletes the
    // match; an empty from matches at position 0, so that to lands in front of the document.
    if (at != std::string::npos)
        document.replace(at, from.size(), to);
    // The parameter was taken by value, so the edits fell on a copy and the shared constants stay
    // as they are for the other tests in the same program. One edit is often not enough for a
    // valid variant, because lengths are written twice: a second normal for the strip takes the
    // count of its float_array from 3 to 6 and the count of the accessor from 1 to 2, besides the
    // numbers themselves. Triangles likewise carry a count next to their index list.
    return document;
}

// A document around the given libraries and scene.
inline std::string Document(const std::string& body)
{
    // The declaration follows the opening of the literal directly, because XML allows nothing, not
    // even a blank, in front of it. The line break at the literal's end puts the body on a line of
    // its own. The default namespace on the root covers the elements of the body too, so they are
    // written without prefixes. The body is not checked here: it must be well-formed, and it may
    // hold several elements side by side, since they become children of the one root element that
    // XML permits.
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
)") + body +
           "\n</COLLADA>\n";
}

// A square of side 2 in the xy plane facing +z: four positions, one normal and four texture coordinates,
// indexed per corner as (position, normal, texture coordinate), so its 18 indices weld into 4 vertices.
// Its primitive's material symbol QuadSymbol is bound to the material Painted, whose phong effect
// samples the image hull.png (written as ..\maps\hull.png) with NEAREST magnification and MIRROR wrap in
// s.
inline const std::string kTexturedQuad =
    Document(R"(  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_images>
    <image id="HullImage"><init_from>..\maps\hull.png</init_from></image>
  </library_images>
  <library_effects>
    <effect id="PaintedFx">
      <profile_COMMON>
        <newparam sid="HullSurface"><surface type="2D"><init_from>HullImage</init_from></surface></newparam>
        <newparam sid="HullSampler">
          <sampler2D><source>HullSurface</source><magfilter>NEAREST</magfilter><wrap_s>MIRROR</wrap_s></sampler2D>
        </newparam>
        <technique sid="common">
          <phong>
            <emission><color>0.1 0.2 0.3 1</color></emission>
            <ambient><color>0.25 0.25 0.25 1</color></ambient>
            <diffuse><texture texture="HullSampler" texcoord="UV0"/></diffuse>
            <specular><color>0.5 0.5 0.5 1</color></specular>
            <shininess><float>20</float></shininess>
          </phong>
        </technique>
      </profile_COMMON>
    </effect>
  </library_effects>
  <library_materials>
    <material id="Painted"><instance_effect url="#PaintedFx"/></material>
  </library_materials>
  <library_geometries>
    <geometry id="Quad">
      <mesh>
        <source id="Quad-positions">
          <float_array id="Quad-positions-array" count="12">-1 -1 0  1 -1 0  1 1 0  -1 1 0</float_array>
          <technique_common>
            <accessor source="#Quad-positions-array" count="4" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="Quad-normals">
          <float_array id="Quad-normals-array" count="3">0 0 1</float_array>
          <technique_common>
            <accessor source="#Quad-normals-array" count="1" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="Quad-uv">
          <float_array id="Quad-uv-array" count="8">0 0  1 0  1 1  0.25 0.75</float_array>
          <technique_common>
            <accessor source="#Quad-uv-array" count="4" stride="2">
              <param name="S" type="float"/><param name="T" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="Quad-vertices"><input semantic="POSITION" source="#Quad-positions"/></vertices>
        <triangles material="QuadSymbol" count="2">
          <input semantic="VERTEX" source="#Quad-vertices" offset="0"/>
          <input semantic="NORMAL" source="#Quad-normals" offset="1"/>
          <input semantic="TEXCOORD" source="#Quad-uv" offset="2" set="0"/>
          <p>0 0 0  1 0 1  2 0 2  0 0 0  2 0 2  3 0 3</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="QuadScene">
      <node id="QuadNode">
        <instance_geometry url="#Quad">
          <bind_material>
            <technique_common><instance_material symbol="QuadSymbol" target="#Painted"/></technique_common>
          </bind_material>
        </instance_geometry>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#QuadScene"/></scene>)");

// Two triangles with a colour and a texture coordinate per position, the three inputs sharing offset 0
// (one index per corner). The colours have no alpha. The primitive names the material Glass directly; its
// effect is flat ("constant").
inline const std::string kColoredMesh = Document(R"(  <library_effects>
    <effect id="GlassFx">
      <profile_COMMON>
        <technique sid="common">
          <constant><emission><color>0 0 0 1</color></emission></constant>
        </technique>
      </profile_COMMON>
    </effect>
  </library_effects>
  <library_materials>
    <material id="Glass"><instance_effect url="#GlassFx"/></material>
  </library_materials>
  <library_geometries>
    <geometry id="Gem">
      <mesh>
        <source id="Gem-positions">
          <float_array id="Gem-positions-array" count="12">0 0 0  1 0 0  0 1 0  1 1 0</float_array>
          <technique_common>
            <accessor source="#Gem-positions-array" count="4" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="Gem-colors">
          <float_array id="Gem-colors-array" count="12">1 0 0  0 1 0  0 0 1  0.5 0.5 0.5</float_array>
          <technique_common>
            <accessor source="#Gem-colors-array" count="4" stride="3">
              <param name="R" type="float"/><param name="G" type="float"/><param name="B" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="Gem-uv">
          <float_array id="Gem-uv-array" count="8">0 0  1 0  0 1  0.25 0.75</float_array>
          <technique_common>
            <accessor source="#Gem-uv-array" count="4" stride="2">
              <param name="S" type="float"/><param name="T" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="Gem-vertices"><input semantic="POSITION" source="#Gem-positions"/></vertices>
        <triangles material="Glass" count="2">
          <input semantic="VERTEX" source="#Gem-vertices" offset="0"/>
          <input semantic="COLOR" source="#Gem-colors" offset="0"/>
          <input semantic="TEXCOORD" source="#Gem-uv" offset="0" set="0"/>
          <p>0 1 2  2 1 3</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="GemScene">
      <node id="GemNode"><instance_geometry url="#Gem"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#GemScene"/></scene>)");

// A strip one unit wide and two high in the xy plane facing +z, skinned to two bones: the bottom row of
// positions to Root, the top row to Tip (one unit above Root), the middle row half to each. The
// animation's two keys hold Tip in its rest place, then turn it a quarter turn about z (counter-clockwise
// seen from +z). The skin is placed by the node StripNode beside the skeleton, with the material symbol
// StripSymbol bound to Steel.
//
// Welded vertex order (first use in "p"): positions 0, 1, 3, 2, 5, 4.
inline const std::string kSkinnedStrip = Document(R"(  <library_effects>
    <effect id="SteelFx">
      <profile_COMMON>
        <technique sid="common">
          <lambert>
            <ambient><color>0.2 0.2 0.2 1</color></ambient>
            <diffuse><color>0.8 0.4 0.2 1</color></diffuse>
          </lambert>
        </technique>
      </profile_COMMON>
    </effect>
  </library_effects>
  <library_materials>
    <material id="Steel"><instance_effect url="#SteelFx"/></material>
  </library_materials>
  <library_geometries>
    <geometry id="Strip">
      <mesh>
        <source id="Strip-positions">
          <float_array id="Strip-positions-array" count="18">
            -0.5 0 0  0.5 0 0
            -0.5 1 0  0.5 1 0
            -0.5 2 0  0.5 2 0
          </float_array>
          <technique_common>
            <accessor source="#Strip-positions-array" count="6" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="Strip-normals">
          <float_array id="Strip-normals-array" count="3">0 0 1</float_array>
          <technique_common>
            <accessor source="#Strip-normals-array" count="1" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="Strip-vertices"><input semantic="POSITION" source="#Strip-positions"/></vertices>
        <triangles material="StripSymbol" count="4">
          <input semantic="VERTEX" source="#Strip-vertices" offset="0"/>
          <input semantic="NORMAL" source="#Strip-normals" offset="1"/>
          <p>0 0 1 0 3 0  0 0 3 0 2 0  2 0 3 0 5 0  2 0 5 0 4 0</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_controllers>
    <controller id="StripSkin">
      <skin source="#Strip">
        <bind_shape_matrix>1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1</bind_shape_matrix>
        <source id="StripSkin-joints">
          <Name_array id="StripSkin-joints-array" count="2">Root Tip</Name_array>
          <technique_common>
            <accessor source="#StripSkin-joints-array" count="2" stride="1"><param name="JOINT" type="name"/></accessor>
          </technique_common>
        </source>
        <source id="StripSkin-bind">
          <float_array id="StripSkin-bind-array" count="32">
            1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
            1 0 0 0  0 1 0 -1  0 0 1 0  0 0 0 1
          </float_array>
          <technique_common>
            <accessor source="#StripSkin-bind-array" count="2" stride="16">
              <param name="TRANSFORM" type="float4x4"/>
            </accessor>
          </technique_common>
        </source>
        <source id="StripSkin-weights">
          <float_array id="StripSkin-weights-array" count="2">1 0.5</float_array>
          <technique_common>
            <accessor source="#StripSkin-weights-array" count="2" stride="1"><param name="WEIGHT" type="float"/></accessor>
          </technique_common>
        </source>
        <joints>
          <input semantic="JOINT" source="#StripSkin-joints"/>
          <input semantic="INV_BIND_MATRIX" source="#StripSkin-bind"/>
        </joints>
        <vertex_weights count="6">
          <input semantic="JOINT" source="#StripSkin-joints" offset="0"/>
          <input semantic="WEIGHT" source="#StripSkin-weights" offset="1"/>
          <vcount>1 1 2 2 1 1</vcount>
          <v>0 0  0 0  0 1 1 1  0 1 1 1  1 0  1 0</v>
        </vertex_weights>
      </skin>
    </controller>
  </library_controllers>
  <library_visual_scenes>
    <visual_scene id="StripScene">
      <node id="root" sid="Root" type="JOINT">
        <matrix>1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1</matrix>
        <node id="tip" sid="Tip" type="JOINT">
          <matrix>1 0 0 0  0 1 0 1  0 0 1 0  0 0 0 1</matrix>
        </node>
      </node>
      <node id="StripNode">
        <instance_controller url="#StripSkin">
          <skeleton>#root</skeleton>
          <bind_material>
            <technique_common><instance_material symbol="StripSymbol" target="#Steel"/></technique_common>
          </bind_material>
        </instance_controller>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <library_animations>
    <animation id="tip-animation">
      <source id="tip-times">
        <float_array id="tip-times-array" count="2">0 1</float_array>
        <technique_common>
          <accessor source="#tip-times-array" count="2" stride="1"><param name="TIME" type="float"/></accessor>
        </technique_common>
      </source>
      <source id="tip-matrices">
        <float_array id="tip-matrices-array" count="32">
          1 0 0 0  0 1 0 1  0 0 1 0  0 0 0 1
          0 -1 0 0  1 0 0 1  0 0 1 0  0 0 0 1
        </float_array>
        <technique_common>
          <accessor source="#tip-matrices-array" count="2" stride="16">
            <param name="TRANSFORM" type="float4x4"/>
          </accessor>
        </technique_common>
      </source>
      <source id="tip-interpolations">
        <Name_array id="tip-interpolations-array" count="2">LINEAR LINEAR</Name_array>
        <technique_common>
          <accessor source="#tip-interpolations-array" count="2" stride="1">
            <param name="INTERPOLATION" type="name"/>
          </accessor>
        </technique_common>
      </source>
      <sampler id="tip-sampler">
        <input semantic="INPUT" source="#tip-times"/>
        <input semantic="OUTPUT" source="#tip-matrices"/>
        <input semantic="INTERPOLATION" source="#tip-interpolations"/>
      </sampler>
      <channel source="#tip-sampler" target="tip/transform"/>
    </animation>
  </library_animations>
  <scene><instance_visual_scene url="#StripScene"/></scene>)");

} // namespace DaeFixture
