#include "compile/tool_messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace varnel {

namespace {

using S = Severity;

// Limits in the titles are the .bsp's, as the tools' chart prints them.
constexpr ToolMessage kMessages[] = {
    {"memory", "Memory allocation failure", kByAll, S::kFatal, "Out of memory",
     "The tool asked the system for memory and got none.",
     "Close other programs, compile with fewer threads, or simplify the level; a 64-bit build of "
     "the tools has more room."},
    {"internal", "NULL Pointer", kByAll, S::kFatal, "The tool broke down (null pointer)",
     "The tool hit a state it was not written for; the level itself is rarely to blame.",
     "Run the step again; if it repeats, look at the last brushes or entities you changed, or try "
     "another build of the tools."},
    {"internal", "Bad Thread Workcount", kByAll, S::kFatal,
     "The tool broke down (thread work count)",
     "The tool's own bookkeeping of its threads went wrong.",
     "Run the step again with a different thread count."},
    {"internal", "Invalid client/server state", kByAll, S::kFatal,
     "The tool broke down (client/server state)",
     "The tool's network mode got into a state it cannot handle.",
     "Run the step again without network options."},
    {"internal", "Transfer < 0", kByRad, S::kFatal, "The light tool broke down (negative transfer)",
     "RAD worked out a negative amount of light passed between two patches.",
     "Run RAD again; if it repeats, look for very thin or overlapping brushes near lights."},
    {"internal", "Internal Error", kByAll, S::kFatal, "The tool broke down (internal error)",
     "The tool stopped on a fault of its own.",
     "Run the step again; if it repeats, undo your latest changes one at a time to find the brush "
     "or entity that sets it off."},
    {"internal", "EmbedLightmapInTextures: internal error", kByRad, S::kFatal,
     "The light tool broke down (lightmap in texture)",
     "RAD could not place a lightmap into a texture.",
     "Run RAD again without the options that embed lightmaps."},
    {"texturedef", "Missing '[' in texturedef (U)", kByCsg, S::kFatal,
     "A face's texture line is broken",
     "A face in the Valve 220 format lacks the bracketed texture axis that should follow its "
     "texture name.",
     "Save the level again from the editor in one format; if it was edited by hand, mend the face "
     "line."},
    {"texturedef", "missing {*} in texturedef ({*})", kByCsg, S::kFatal,
     "A face's texture line is broken",
     "A face in the Valve 220 format lacks one of the square brackets around its texture axes.",
     "Save the level again from the editor in one format; if it was edited by hand, mend the face "
     "line."},
    {"parse-face", "Parsing{*}Entity {entity}, Brush {brush}, Side {side} : Expecting {*} got {*}",
     kByCsg, S::kFatal, "A face line of the level file is garbled",
     "CSG stopped reading the level file in this brush: a face line (the side number counts the "
     "brush's face lines from 1) has a bracket or word where a point's bracket belongs, often a "
     "stray mark left at the end of the line before.",
     "Open the .map in a text editor at this brush and mend the face line, or save the level "
     "again from the editor."},
    {"no-normal", "Entity {entity}, Brush {brush}, Side {side}: plane with no normal", kByCsg,
     S::kFatal, "A face has no direction",
     "Three points of this face lie on one line (or on one point), so the face's plane has no "
     "direction.",
     "Select the brush in the editor and rebuild or delete it; vertex-edited and carved brushes "
     "are the usual cause."},
    {"no-normal", "plane with no normal", kByCsg, S::kFatal, "A face has no direction",
     "A face's three points lie on one line, so it has no plane.",
     "Find the brush named in the line above and rebuild it."},
    {"coplanar",
     "Entity {entity}, Brush {brush}, Side {side}: has a coplanar plane at ({x}, {y}, {z}), "
     "texture {texture}",
     kByCsg, S::kFatal, "Two faces of a brush lie in one plane",
     "One brush has two faces on the same plane, so it is not a proper closed solid.",
     "Select the brush and delete the duplicate face, or rebuild the brush from scratch."},
    {"coplanar", "brush with coplanar faces", kByCsg, S::kFatal,
     "Two faces of a brush lie in one plane", "A brush has two faces on the same plane.",
     "Find the brush named in the line above and rebuild it."},
    {"outside", "Entity {entity}, Brush {brush}: outside world(+/-{n}): ({x},{y},{z})-({*})",
     kByCsg, S::kFatal, "A brush reaches past the edge of the world",
     "A brush lies partly or wholly outside the space the game allows (the number in the line is "
     "the edge, in units from the centre).",
     "Move or shrink the brush so that it stays inside the grid of the editor."},
    {"outside", "brush outside world", kByCsg, S::kFatal,
     "A brush reaches past the edge of the world",
     "A brush lies outside the space the game allows.",
     "Find the brush named in the line above and bring it inside the grid."},
    {"origin-outside", "Entity {entity} (classname \"{*}\"): origin outside +/-{n}: ({x},{y},{z})",
     kByCsg, S::kError, "An entity stands past the edge of the world",
     "An entity's origin lies outside the space the game allows.",
     "Move the entity back inside the grid."},
    {"mixed", "Entity {entity}, Brush {brush}: mixed face contents", kByCsg, S::kFatal,
     "A brush mixes kinds of texture",
     "One brush has faces of different contents, such as water or sky on some faces and solid "
     "textures on others.",
     "Give every face of the brush textures of one kind (all water, all sky, or all solid)."},
    {"mixed", "mixed face contents", kByCsg, S::kFatal, "A brush mixes kinds of texture",
     "One brush has faces of different contents.",
     "Find the brush named in the line above and make its faces one kind."},
    {"no-sides", "Entity {entity}, Brush {brush}: Brush with no sides.", kByCsg, S::kError,
     "A brush has no faces left", "Every face of this brush was dropped, so nothing of it remains.",
     "Delete the brush and draw it again."},
    {"illegal-brush", "Illegal Brush (edge without opposite face): Entity {entity}, Brush {brush}",
     kByCsg, S::kError, "A brush is not closed",
     "An edge of this brush belongs to only one face, so the brush has a gap.",
     "Rebuild the brush; vertex editing usually leaves such gaps."},
    {"bad-scale", "Entity {entity}, Brush {brush}: invalid texture scale.", kByCsg, S::kError,
     "A texture scale of zero",
     "A face of this brush has a texture scale of 0, which cannot be drawn.",
     "Set the face's texture scale to a number other than 0 (1 is the usual)."},
    {"axis",
     "Entity {entity}, Brush {brush}: Malformed texture alignment (texture {texture}): Texture "
     "axis perpendicular to face.",
     kByCsg, S::kWarning, "A texture lies edge-on to its face",
     "The texture's direction runs straight into the face, so the texture cannot be laid on it.",
     "Select the face and reset its texture alignment (align to face or to world)."},
    {"no-visible", "No visibile brushes", kByCsg, S::kFatal, "Nothing visible in the level",
     "Every brush in the level is of a kind that is never drawn (clip, origin, hint and the like).",
     "Add normal brushes; a level needs at least one visible wall."},
    {"no-visible", "All brushes are CLIP or ORIGIN (at least one must be normal/visible)", kByCsg,
     S::kFatal, "Nothing visible in the level",
     "Every brush is clip or origin; there is nothing to draw.",
     "Give the level normal textured brushes around its rooms."},
    {"origin-only", "Entity with ONLY an ORIGIN brush", kByCsg | kByBsp, S::kFatal,
     "An entity with only an origin brush",
     "A brush entity holds nothing but its origin brush, so nothing of it would be seen or "
     "touched.",
     "Add a visible brush to the entity, or turn it back into world brushes."},
    {"origin-only",
     "Empty solid entity: model {n} (entity: classname \"{*}\", origin \"{x} {y} {z}\", targetname "
     "\"{*}\")",
     kByBsp, S::kWarning, "An entity with only an origin brush",
     "This brush entity has no brush the game can see or touch; the tool leaves it out.",
     "Add a visible brush to the entity, or delete the entity."},
    {"invisible-entity",
     "No visible brushes in solid entity: model {n} (entity: classname \"{*}\", origin \"{*}\", "
     "targetname \"{*}\", range ({x},{y},{z}) - ({*}))",
     kByBsp, S::kWarning, "A brush entity with nothing to see",
     "Every brush of this entity is of a kind that is never drawn (such as clip), so the entity "
     "blocks or triggers but shows nothing; the position is the low corner of its bounds.",
     "If it is meant to be unseen, nothing needs doing; otherwise give its brushes a normal "
     "texture."},
    {"one-origin", "Entity {entity}, Brush {brush}: Only one ORIGIN brush allowed.", kByCsg,
     S::kError, "Two origin brushes in one entity",
     "An entity may turn about one point only, but it holds more than one origin brush.",
     "Delete all but one of the entity's origin brushes."},
    {"type-world", "Entity {entity}, Brush {brush}: {*} brushes not allowed in world", kByCsg,
     S::kError, "A brush of this kind must belong to an entity",
     "Brushes such as origin brushes mean something only inside a brush entity, and this one is "
     "part of the world.",
     "Tie the brush to the entity it belongs with (an origin brush to its door or rotating "
     "object), or delete it."},
    {"type-world", "Brush type not allowed in world", kByCsg, S::kError,
     "A brush of this kind must belong to an entity",
     "A brush that only means something in an entity is part of the world.",
     "Find the brush named in the line above and tie it to its entity."},
    {"type-entity", "Entity {entity}, Brush {brush}: {*} brushes not allowed in entity", kByCsg,
     S::kError, "A brush of this kind must be world",
     "This kind of brush works only as part of the world, not inside a brush entity.",
     "Move the brush out of the entity into the world."},
    {"type-entity", "Brush type not allowed in entity", kByCsg, S::kError,
     "A brush of this kind must be world",
     "A brush that only works in the world is inside an entity.",
     "Find the brush named in the line above and move it to the world."},
    {"empty-solid", "Empty Solid Entity", kByCsg | kByBsp, S::kFatal,
     "A brush entity without brushes",
     "A solid entity, such as a func_wall, has no brushes at all.",
     "Use the editor's problem check to find empty solid entities and delete them."},
    {"wad-missing", "Could not open wad file {file}", kByCsg, S::kError,
     "A texture file (WAD) is missing",
     "The level's \"wad\" list names a file that is not where the tool looked.",
     "Point the level's WAD list at the file's real place, or copy the WAD there."},
    {"wad-missing", "Could not find wad file", kByCsg, S::kFatal, "A texture file (WAD) is missing",
     "The level names a WAD file that the tool cannot find.",
     "Correct the level's WAD list in the editor, or put the file where the list says."},
    {"wad-missing", "Could not locate wad file {file}", kByRad, S::kError,
     "A texture file (WAD) is missing",
     "RAD reads the textures again for their colours and could not find this WAD.",
     "Keep the WADs where CSG found them, or give RAD the folder with -waddir."},
    {"wa-missing", "Could not locate WAD file", kByRad, S::kFatal,
     "CSG's textures for RAD are missing",
     "RAD takes the level's textures from LEVEL.wa_, a WAD that CSG writes beside the level; it "
     "is gone, and no folder given with -waddir holds the level's WADs either.",
     "Run CSG again before RAD, and keep the .wa_ file it writes."},
    {"wa-missing", "Couldn't open {*}.wa_", kByRad, S::kWarning,
     "CSG's textures for RAD are missing",
     "RAD found no LEVEL.wa_, the WAD of the level's textures that CSG writes beside the level, "
     "and looks for the level's own WADs instead.",
     "Run CSG again before RAD, and keep the .wa_ file it writes (or give RAD -waddir)."},
    {"wa-missing", "No wad directories have been set.", kByRad, S::kWarning,
     "CSG's textures for RAD are missing",
     "Without LEVEL.wa_, RAD looks for the level's WADs in the folders given with -waddir, and "
     "none were given.",
     "Run CSG again before RAD, or give RAD the folder of the level's WADs with -waddir."},
    {"wa-invalid", "Invalid wad file '{file}'.", kByRad, S::kFatal, "A texture file is damaged",
     "RAD opened this file as a WAD and found no WAD in it: it is empty or cut short, like a .wa_ "
     "left by a CSG run that did not finish.",
     "Run CSG again so that it writes the .wa_ anew; a damaged WAD of your own needs replacing."},
    {"texture-missing", "::FindTexture() texture {texture} not found!", kByCsg, S::kWarning,
     "A texture is in none of the WADs",
     "The level uses a texture that none of its WAD files holds.",
     "Add the WAD that holds the texture to the level's list, or give the faces another texture."},
    {"texture-missing", "::LoadLump() texture {texture} not found!", kByCsg, S::kError,
     "A texture is in none of the WADs",
     "The texture could not be loaded from any of the level's WAD files, and CSG stops.",
     "Add the WAD that holds the texture to the level's list, or give the faces another texture."},
    {"texture-missing", "Texture '{texture}': texture is not found in wad files.", kByRad,
     S::kWarning, "A texture is in none of the WADs",
     "RAD could not find the texture to take its colour; light bounced off it will be grey.",
     "Make the texture's WAD reachable for RAD (-waddir), or use a texture of the level's WADs."},
    {"texture-name", "Texture name is too long ({texture})", kByCsg, S::kError,
     "A texture name is too long", "Texture names may have 15 characters at most.",
     "Rename the texture in its WAD and on the faces."},
    {"bad-extents",
     "Entity {entity}, Brush {brush}: Malformed texture alignment (texture {texture}): Bad surface "
     "extents.",
     kByCsg, S::kWarning, "A texture is scaled too small on a face",
     "The texture is so small on this face that the face would need more light samples than the "
     "game allows.",
     "Raise the face's texture scale (towards 1), or cut the face into smaller brushes."},
    {"bad-extents", "Bad surface extents {n}/{n} at position ({x},{y},{z})", kByRad, S::kFatal,
     "A texture is scaled too small on a face",
     "A face at this position needs more light samples than the game allows, because its texture "
     "is scaled down so far.",
     "Raise the texture scale of the face there, or split the face."},
    {"bad-extents", "Bad surface extents ({n} x {n})", kByRad, S::kFatal,
     "A texture is scaled too small on a face",
     "A face needs more light samples than the game allows.",
     "Look for faces with a tiny texture scale and raise it."},
    {"bad-extents", "for Face {n} (texture {texture}) at", kByRad, S::kFatal,
     "A texture is scaled too small on a face",
     "RAD names the face whose light samples do not fit: its texture here, its corners on the "
     "next line (the first corner is kept as the place).",
     "Find the face there and raise its texture scale, or split it; if BSP ran with a "
     "-subdivide above its 240, go back to 240.",
     false, true},
    {"bad-extents", "Bad Surface Extents", kByRad, S::kFatal,
     "A texture is scaled too small on a face",
     "A face needs more light samples than the game allows; its texture is scaled down too far.",
     "Find faces with a texture scale well below 1 and raise it."},
    {"face-normal", "Malformed face normal", kByRad, S::kFatal, "A face points nowhere",
     "A face of the compiled level has a direction RAD cannot use, often from a texture lying "
     "edge-on to it.",
     "Reset the texture alignment of recently changed faces, and rebuild damaged brushes."},
    {"no-lights", "No Lights!", kByRad, S::kFatal, "The level has no lights",
     "RAD found no light entity and no glowing texture, and stops rather than make the level "
     "black.",
     "Add light entities (or use -nolight style options on purpose, not by accident)."},
    {"light-type", "Bad Light Type", kByRad, S::kFatal, "A light of an unknown kind",
     "RAD met a light it has no rule for.",
     "Check the light entities' class names and their keys."},
    {"light-target", "light at ({x} {y} {z}) has missing target", kByRad, S::kWarning,
     "A spotlight points at nothing",
     "This light is aimed at a target name that no entity carries, so it shines straight down.",
     "Give an entity (such as info_target) that name, or clear the light's target."},
    {"light-styles", "Too many direct light styles on a face({x},{y},{z})", kByRad, S::kWarning,
     "Too many switchable lights on one face",
     "A face can carry only four light styles; more switchable or flickering lights reach this "
     "face, and some are dropped.",
     "Give lights that switch together the same name, or move some away from this face."},
    {"light-styles",
     "Maximum brightness loss (too many light styles on a face) = {n} @({x}, {y}, {z})", kByRad,
     S::kWarning, "Too many switchable lights on one face",
     "A face gets more light styles than it can hold; the number is how much light went missing.",
     "Share names between lights that switch together, or keep them apart."},
    {"no-visdata", "No visdata for leaf {n}", kByRad, S::kError, "Visibility is missing",
     "RAD found a part of the level without visibility data.",
     "Run VIS before RAD, and make sure VIS finished."},
    {"no-vis", "No vis information.", kByRad, S::kWarning, "The level has no visibility",
     "VIS did not run on this level, so RAD treats every part as seen from every other: light "
     "takes longer, and the game will draw the whole level everywhere.",
     "Run VIS before RAD (after fixing what stopped it), unless a quick test light is all you "
     "want."},
    {"vis-overflow", "CompressVis Overflow", kByVis, S::kFatal, "Visibility data overflowed",
     "The visibility of one part of the level did not fit into its buffer.",
     "Simplify the level, or add hint brushes to split large open areas."},
    {"vis-overflow", "DecompressVis Overflow", kByVis | kByRad, S::kFatal,
     "Visibility data overflowed", "The visibility data could not be unpacked into its buffer.",
     "Run VIS again; simplify very open areas."},
    {"portal-leaf", "Leaf portal saw into leaf", kByVis, S::kFatal,
     "VIS found a portal seeing itself",
     "The level's portals are tangled, which comes from broken or very thin brushes.",
     "Check the level for invalid brushes; rebuild brushes changed by vertex editing."},
    {"portal-missing", "Portal file '{file}' does not exist, cannot vis the map", kByVis, S::kFatal,
     "BSP's portal file is missing",
     "VIS reads LEVEL.prt, which BSP writes beside the level only when the level is sealed, and "
     "it is not there.",
     "Run BSP before VIS; if BSP found a leak, close the hole first."},
    {"csg-output", "Can't open {file}", kByBsp, S::kFatal, "CSG's output is missing",
     "BSP reads the files CSG writes beside the level (LEVEL.p0 to LEVEL.p3, one for each hull "
     "among them), and this one is not there.",
     "Run CSG before BSP, and let it finish without errors."},
    {"leak", "=== LEAK in hull {n} ===", kByBsp, S::kLeak, "The level leaks",
     "There is a hole from the inside of the level to the void outside it, so the tool cannot tell "
     "inside from outside. VIS and RAD will refuse the level.",
     "Follow the pointfile's line from the entity to the hole (the editor loads the pointfile) "
     "and close the hole with a brush."},
    {"leak", "LEAK in the map", kByBsp, S::kLeak, "The level leaks",
     "The level is not sealed against the void.", "Follow the pointfile to the hole and close it."},
    {"max-points", "Winding::Clip : MAX_POINTS_ON_WINDING", kByAll, S::kFatal,
     "A face has too many corners",
     "A face was cut into a polygon with more corners than the tool can hold.",
     "Look for brushes with many small faces (cylinders, arches) and simplify them."},
    {"threads", "Unable to create thread", kByAll, S::kFatal,
     "The tool could not start its threads",
     "The system refused to start another thread for the tool.", "Compile with fewer threads."},
    {"cancelled", "Execution Cancelled", kByAll, S::kFatal, "The tool was cancelled",
     "The tool stopped because it was asked to, or because an option told it to.",
     "Run the step again; check the options you gave it."},
    {"extent-file", "Couldn't open extent file", kByRad, S::kFatal, "BSP's extent file is missing",
     "RAD reads LEVEL.ext, which BSP writes beside the level, and it is gone.",
     "Run BSP again before RAD."},
    {"max-includes", "s_script file exceeded MAX_INCLUDES", kByAll, S::kFatal,
     "Too many nested files", "A file read by the tool includes others too deeply.",
     "Flatten the chain of included files."},
    {"key-too-long", "ParseEpair: Key token too long ({n} > MAX_KEY)", kByAll, S::kError,
     "An entity key name is too long",
     "An entity has a key whose name is longer than the tools accept.",
     "Shorten the key's name in the entity."},
    {"value-too-long", "ParseEpar: Value token too long ({n} > MAX_VALUE)", kByAll, S::kError,
     "An entity key's value is too long", "An entity has a value longer than the tools accept.",
     "Shorten the value, or split it over several entities."},
    {"token-too-long", "Token too large on line {n}", kByAll, S::kFatal,
     "A word in the level file is too long",
     "A value or word in the file has more characters than the tools read at once (4095 at "
     "most); the tool stops near the line it names.",
     "Shorten the long value (often a message or a list of targets) in the entity."},
    {"keyvalue-order", "ParseEntity: Keyvalue comes after brushes.", kByCsg, S::kError,
     "The level file is out of order",
     "An entity lists a key after its brushes, which the tools do not accept.",
     "Save the level again from the editor."},
    {"cannot-open", "Error opening {file}: {*}", kByAll, S::kError, "A file could not be opened",
     "The tool could not open a file it needs.",
     "Check that the file exists and that the earlier steps wrote it."},
    {"stale-err", ">> There was a problem compiling the map.", kByAll, S::kError,
     "Refused: an earlier step failed",
     "The tool found the level's .err file, left by a step that failed, and would not run.",
     "Fix the fault the failed step reported, or remove LEVEL.err when you know it is out of date, "
     "then compile again.",
     true},
    {"max-triangles", "Exceeded MAX_TRIANGLES", kByRad, S::kFatal, "Too many triangles for RAD",
     "RAD ran out of room for the triangles of a face.", "Simplify complex faces near lights."},
    {"max-switched", "Exceeded MAX_SWITCHED_LIGHTS", kByRad, S::kFatal,
     "Too many switchable lights",
     "The level has more lights that switch, by name, than the tools allow.",
     "Give lights that switch together one name."},
    {"max-texfiles", "Exceeded MAX_TEXFILES", kByCsg, S::kFatal, "Too many WAD files",
     "The level names more WAD files than the tools can read.",
     "Merge the textures you use into fewer WADs."},
    {"max-leaf-faces", "Exceeded MAX_LEAF_FACES", kByBsp, S::kFatal,
     "Too many faces in one part of the level",
     "One leaf holds more faces than the tool allows, usually from a broken brush, a huge room, or "
     "a texture scaled very small.",
     "Look for an invalid brush and for faces with a texture scale between -1 and 1."},
    {"max-wedges", "Exceeded MAX_WEDGES", kByRad, S::kFatal, "Too many edges for RAD",
     "RAD's table of edges for smoothing is full.", "Simplify the level's geometry."},
    {"max-wverts", "Exceeded MAX_WVERTS", kByRad, S::kFatal, "Too many corners for RAD",
     "RAD's table of corners for smoothing is full.", "Simplify the level's geometry."},
    {"max-superfaceedges", "Exceeded MAX_SUPERFACEEDGES", kByBsp, S::kFatal,
     "A face has too many edges", "A merged face has more edges than the tool can hold.",
     "Simplify the faces around very detailed brushes."},
    {"max-portals-leaf", "Exceeded MAX_PORTALS_ON_LEAF", kByBsp | kByVis, S::kFatal,
     "Too many portals on one leaf",
     "One part of the level touches more neighbours than the tools allow.",
     "Break up large open areas with walls or hint brushes."},
    {"max-texlights", "Exceeded MAX_TEXLIGHTS", kByRad, S::kFatal, "Too many glowing textures",
     "The level uses more different light-giving textures than RAD allows.",
     "Use fewer different glowing textures."},
    {"max-patches", "Exceeded MAX_PATCHES", kByRad, S::kFatal, "Too many light patches",
     "RAD cut the level into more pieces for light than it can hold.",
     "Raise -chop, or scale textures up on large faces."},
    {"max-singlemap", "Exceeded MAX_SINGLEMAP", kByRad, S::kFatal, "A face is too large for RAD",
     "One face needs more light samples than RAD can hold.",
     "Split very large faces, or raise their texture scale."},
    {"max-planes", "Exceeded MAX_MAP_PLANES", kByCsg | kByBsp, S::kFatal,
     "Too many planes (the limit is 32768)",
     "The level's brushes use more different planes than a .bsp can hold.",
     "Simplify the level, and keep brushes on the grid so that faces share planes."},
    {"max-planes", "Exceeded MAX_INTERNAL_MAP_PLANES", kByCsg | kByBsp, S::kFatal,
     "Too many planes for the tools", "The tools' own table of planes is full.",
     "Simplify the level and keep brushes on the grid."},
    {"max-textures", "Exceeded MAX_MAP_TEXTURES", kByCsg, S::kFatal, "Too many textures",
     "The level uses more different textures than the tools allow.",
     "Use fewer different textures."},
    {"max-miptex", "Exceeded MAX_MAP_MIPTEX", kByCsg, S::kFatal, "Too much texture data",
     "The textures stored in the level take more memory than allowed (32 MB by default).",
     "Use fewer or smaller textures, or raise the limit with -texdata."},
    {"max-texinfo", "Exceeded MAX_MAP_TEXINFO", kByCsg | kByBsp, S::kFatal,
     "Too many texture alignments (the limit is 32767)",
     "The level has more different texture placements than a .bsp can hold.",
     "Align textures alike where you can; fewer different scales and shifts."},
    {"max-sides", "Exceeded MAX_MAP_SIDES", kByCsg, S::kFatal, "Too many brush faces",
     "The level has more brush faces than the tools allow.", "Simplify the level."},
    {"max-brushes", "Exceeded MAX_MAP_BRUSHES", kByCsg, S::kFatal, "Too many brushes",
     "The level has more brushes than the tools allow.",
     "Simplify the level, or make detail out of fewer brushes."},
    {"max-entities", "Exceeded MAX_MAP_ENTITIES", kByAll, S::kFatal,
     "Too many entities for the tools", "The level has more entities than the tools allow.",
     "Remove entities you do not need."},
    {"max-entities", "Exceeded MAX_ENGINE_ENTITIES", kByAll, S::kFatal,
     "Too many entities for the game", "The level has more entities than the game can load.",
     "Remove entities you do not need, or merge them."},
    {"max-models", "Exceeded MAX_MAP_MODELS", kByCsg | kByBsp, S::kFatal,
     "Too many brush entities (the limit is 512)",
     "The level has more brush entities than a .bsp can hold.",
     "Turn brush entities that never move or change into world brushes."},
    {"max-verts", "Exceeded MAX_MAP_VERTS", kByBsp, S::kFatal,
     "Too many corners (the limit is 65535)",
     "The level's faces have more corners than a .bsp can hold.", "Simplify the level."},
    {"max-edges", "Exceeded MAX_MAP_EDGES", kByBsp, S::kFatal,
     "Too many edges (the limit is 256000)", "The level has more edges than a .bsp can hold.",
     "Simplify the level."},
    {"max-clipnodes", "Exceeded MAX_MAP_CLIPNODES", kByBsp, S::kFatal,
     "Too many collision nodes (the limit is 32767)",
     "The shapes players and monsters collide with are too complex.",
     "Cover detailed areas with simple clip brushes, and simplify detailed brushes."},
    {"max-marksurfaces", "Exceeded MAX_MAP_MARKSURFACES", kByBsp, S::kFatal,
     "Too many face references (the limit is 65535)",
     "The level's leaves refer to more faces than a .bsp can hold.", "Simplify the level."},
    {"max-faces", "Exceeded MAX_MAP_FACES", kByBsp, S::kFatal,
     "Too many faces (the limit is 65535)",
     "The level has more faces than a .bsp can hold; a large face with a tiny texture scale is cut "
     "into many.",
     "Raise tiny texture scales and simplify the level."},
    {"world-faces", "Number of world faces({n}) exceeded {*}. Some faces will disappear in game.",
     kByBsp, S::kWarning, "Too many faces in the world (the game draws 32768)",
     "The world brushes make more faces than the game draws; the faces past the limit will be "
     "missing in the game.",
     "Make detail (furniture, trim) into func_wall or other brush entities, and raise tiny "
     "texture scales that cut faces into many."},
    {"max-surfedges", "Exceeded MAX_MAP_SURFEDGES", kByBsp, S::kFatal,
     "Too many face edges (the limit is 512000)",
     "The level's faces have more edges than a .bsp can hold.", "Simplify the level."},
    {"max-nodes", "Exceeded MAX_MAP_NODES", kByBsp, S::kFatal,
     "Too many nodes (the limit is 32767)",
     "The level splits into more parts than a .bsp can hold.", "Simplify the level."},
    {"max-leafs", "Exceeded MAX_MAP_LEAFS", kByBsp | kByVis, S::kFatal,
     "Too many leaves (the limit is 32760)",
     "The level splits into more closed parts than a .bsp can hold.", "Simplify the level."},
    {"max-leafs", "Number of world leaves({n}) exceeded MAX_MAP_LEAFS({n})", kByBsp, S::kFatal,
     "Too many leaves in the world", "The world splits into more parts than the game can show.",
     "Simplify the level's world brushes; make detail out of entities."},
    {"max-leafs", "Too many portalleafs (g_portalleafs({n}) > MAX_MAP_LEAFS({n})).", kByVis,
     S::kFatal, "Too many leaves for VIS", "The portal file lists more parts than VIS can hold.",
     "Simplify the level."},
    {"max-lighting", "Exceeded MAX_MAP_LIGHTING", kByRad, S::kFatal, "Too much light data",
     "The level's lightmaps take more memory than allowed.",
     "Raise the texture scale of large faces, or raise the limit with -lightdata."},
};

constexpr ToolMessage kCrashed = {
    "crashed",
    "",
    kByAll,
    S::kFatal,
    "The tool crashed",
    "The tool stopped on a fault of its own, with no message to say why: the tool crashed. What "
    "it printed up to the crash is kept in the output; the files it was writing may be "
    "incomplete.",
    "Run the compile again: such crashes often do not come back. If the tool crashes at the same "
    "place every time, undo the latest changes to the level one at a time, or try another build "
    "of the tools."};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number as the tools print one: blanks before it, a sign, digits, a fraction.
bool TakeNumber(std::string_view& text, double* value) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  const std::size_t start = at;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  const std::size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  if (at == digits || (at == digits + 1 && text[digits] == '.')) return false;
  const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
  double number = 0;
  const auto parsed = std::from_chars(first, text.data() + at, number);
  if (parsed.ec != std::errc()) return false;
  *value = number;
  text.remove_prefix(at);
  return true;
}

enum class Field { kEntity, kBrush, kSide, kX, kY, kZ, kNumber, kTexture, kFile, kAny, kUnknown };

Field FieldOf(std::string_view name) {
  static constexpr std::pair<std::string_view, Field> kFields[] = {
      {"entity", Field::kEntity}, {"brush", Field::kBrush},
      {"side", Field::kSide},     {"x", Field::kX},
      {"y", Field::kY},           {"z", Field::kZ},
      {"n", Field::kNumber},      {"texture", Field::kTexture},
      {"file", Field::kFile},     {"*", Field::kAny}};
  for (const auto& [text, field] : kFields)
    if (text == name) return field;
  return Field::kUnknown;
}

bool Numeric(Field field) {
  return field != Field::kTexture && field != Field::kFile && field != Field::kAny;
}

void Keep(Field field, double number, MessagePlace& place) {
  const int whole = number >= 0 && number < 1e9 ? static_cast<int>(number) : -1;
  switch (field) {
    case Field::kEntity:
      place.entity = whole;
      break;
    case Field::kBrush:
      place.brush = whole;
      break;
    case Field::kSide:
      place.side = whole;
      break;
    case Field::kX:
    case Field::kY:
    case Field::kZ: {
      map::Vec3 p = place.position.value_or(map::Vec3{});
      (field == Field::kX ? p.x : field == Field::kY ? p.y : p.z) = number;
      place.position = p;
      break;
    }
    default:
      break;
  }
}

// The rest of `pattern` against the rest of `text`; text fields try each place
// their following literal occurs at, so "{*}: x" finds the colon that works.
bool MatchFrom(std::string_view pattern, std::string_view text, MessagePlace& place) {
  while (!pattern.empty()) {
    if (pattern.front() != '{') {
      const std::size_t brace = std::min(pattern.find('{'), pattern.size());
      const std::string_view literal = pattern.substr(0, brace);
      if (!text.starts_with(literal)) return false;
      text.remove_prefix(literal.size());
      pattern.remove_prefix(brace);
      continue;
    }
    const std::size_t close = pattern.find('}');
    if (close == std::string_view::npos) return false;
    const Field field = FieldOf(pattern.substr(1, close - 1));
    if (field == Field::kUnknown) return false;
    pattern.remove_prefix(close + 1);
    if (Numeric(field)) {
      double number = 0;
      if (!TakeNumber(text, &number)) return false;
      Keep(field, number, place);
      continue;
    }
    // Text up to the next literal, or to the end of the line.
    const std::string_view next = pattern.substr(0, std::min(pattern.find('{'), pattern.size()));
    if (next.empty()) {
      if (!pattern.empty()) return false;  // two fields in a row: not allowed
      const std::string_view value = Trim(text);
      if (value.empty()) return false;
      if (field == Field::kTexture) place.texture = value;
      if (field == Field::kFile) place.file = value;
      return true;
    }
    // {*} may stand for nothing ("targetname \"\""); a texture or file may not.
    const bool may_be_empty = field == Field::kAny;
    for (std::size_t at = text.find(next, may_be_empty ? 0 : 1); at != std::string_view::npos;
         at = text.find(next, at + 1)) {
      MessagePlace tried = place;
      const std::string_view value = Trim(text.substr(0, at));
      if (value.empty() && !may_be_empty) continue;
      if (field == Field::kTexture) tried.texture = value;
      if (field == Field::kFile) tried.file = value;
      if (MatchFrom(pattern, text.substr(at), tried)) {
        place = std::move(tried);
        return true;
      }
    }
    return false;
  }
  return Trim(text).empty();
}

// The part of a line a pattern is matched against: after the tool's "Error: " or
// "Warning: ", which may follow a progress counter on the same line. CSG prints
// some errors as warnings, with both: "Warning: Error: ParseEntity: ...".
std::string_view BodyOf(std::string_view line) {
  static constexpr std::string_view kStarts[] = {"Error: ", "Warning: ", "ERROR: ", "WARNING: "};
  // Every start at the front of `text`.
  const auto after_starts = [](std::string_view text) {
    for (bool again = true; again;) {
      again = false;
      for (std::string_view start : kStarts)
        if (text.starts_with(start)) {
          text = Trim(text.substr(start.size()));
          again = true;
        }
    }
    return text;
  };
  line = Trim(line);
  const std::string_view body = after_starts(line);
  if (body.size() != line.size()) return body;
  for (std::string_view start : {std::string_view("Error: "), std::string_view("Warning: ")}) {
    const std::size_t at = line.find(start);
    if (at != std::string_view::npos) return after_starts(line.substr(at));
  }
  return line;
}

std::uint16_t KeyOf(std::string_view text) {
  return text.size() < 2 ? 0
                         : static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 |
                                                      static_cast<unsigned char>(text[1]));
}

// The rows by the first two bytes of their pattern, so that a line is tried only
// against the few rows that could match it.
struct RowIndex {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> rows;  // key, row
  RowIndex() {
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
      rows.emplace_back(KeyOf(kMessages[i].pattern), static_cast<std::uint16_t>(i));
    std::sort(rows.begin(), rows.end());
  }
};

const RowIndex& Index() {
  static const RowIndex index;
  return index;
}

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
    case Severity::kFatal:
      return "fatal";
    case Severity::kLeak:
      return "leak";
  }
  return "";
}

std::span<const ToolMessage> ToolMessages() {
  return kMessages;
}

bool MessagePlace::empty() const {
  return entity < 0 && brush < 0 && side < 0 && !position && texture.empty() && file.empty();
}

std::string MessagePlace::Text() const {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += ", ";
    text += part;
  };
  if (entity >= 0) add("entity " + std::to_string(entity));
  if (brush >= 0) add("brush " + std::to_string(brush));
  if (side >= 0) add("side " + std::to_string(side));
  if (position) {
    const auto number = [](double v) {
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
      return std::string(buffer, end);
    };
    add("at (" + number(position->x) + ' ' + number(position->y) + ' ' + number(position->z) + ')');
  }
  if (!texture.empty()) add("texture " + texture);
  if (!file.empty()) add("file " + file);
  return text;
}

const ToolMessage& ToolCrashed() {
  return kCrashed;
}

std::string_view AfterCounter(std::string_view line) {
  std::size_t at = 0;
  const auto blanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at > start;
  };
  blanks();
  if (!digits()) return line;
  blanks();
  if (at == line.size() || line[at] != '/') return line;
  ++at;
  blanks();
  if (!digits()) return line;
  const std::size_t counter_end = at;
  blanks();
  // "(11%: est. time to completion <1 sec)"
  if (at < line.size() && line[at] == '(') {
    ++at;
    const std::size_t close = line.find(')', at);
    if (digits() && at < line.size() && line[at] == '%' && close != std::string_view::npos) {
      at = close + 1;
      blanks();
    } else {
      at = counter_end;
    }
  }
  const std::string_view rest = line.substr(at);
  return rest.empty() ? line : rest;
}

std::string_view MessageText(std::string_view line) {
  return BodyOf(line);
}

bool MatchPattern(std::string_view pattern, std::string_view line, MessagePlace& place) {
  return MatchFrom(pattern, line, place);
}

std::optional<MessageMatch> MatchToolMessage(std::string_view line) {
  const std::string_view body = BodyOf(line);
  const std::uint16_t key = KeyOf(body);
  const auto& rows = Index().rows;
  auto it = std::lower_bound(rows.begin(), rows.end(), std::make_pair(key, std::uint16_t{0}));
  for (; it != rows.end() && it->first == key; ++it) {
    MessagePlace place;
    const ToolMessage& row = kMessages[it->second];
    if (MatchFrom(row.pattern, body, place)) return MessageMatch{&row, std::move(place)};
  }
  return std::nullopt;
}

LineNote ToolNote(std::string_view line, std::string_view* text) {
  line = Trim(line);
  static constexpr std::pair<std::string_view, LineNote> kNotes[] = {
      {"Description:", LineNote::kDescription},
      {"Howto Fix:", LineNote::kHowToFix},
      {">> Check the file ", LineNote::kLogHint}};
  for (const auto& [start, note] : kNotes) {
    if (!line.starts_with(start)) continue;
    if (text) *text = Trim(line.substr(start.size()));
    return note;
  }
  return LineNote::kNone;
}

}  // namespace varnel
