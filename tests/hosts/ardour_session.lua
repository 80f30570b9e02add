-- One session in Ardour's headless Lua tool: a MIDI track playing an instrument, a region with
-- two notes, the first seconds rendered to a wave file, the session saved and closed.
--
--   ardour7-lua ardour_session.lua SESSION_DIR NAME EXPORT_DIR PLUGIN_NAME PLUGIN_TYPE [SECONDS [HOW]]
--
-- HOW says how the sound reaches EXPORT_DIR/take*.wav:
--   export  (the default) Ardour's export of the range, as a user exports; Ardour 7.3 corrupts
--           its heap now and then while an export ends, with no plug-in at all in the session
--   save    nothing rendered: the session is saved with its range set, for Ardour's separate
--           export tool to load and export it
-- PLUGIN_TYPE is one of Ardour's plug-in kinds (LXVST for ours, LV2 for Ardour's own synth, to
-- tell a fault of ours from one of the host). Every step prints one line; a step that fails
-- ends the run with status 1, and the last line is "closed" only when everything went through.
io.stdout:setvbuf("no")

local sessionDir, sessionName, exportDir = arg[1], arg[2], arg[3]
local pluginName, pluginType = arg[4], arg[5]
local seconds = tonumber(arg[6] or "2")
local how = arg[7] or "export"

local function fail(what)
	print("FAILED: " .. what)
	os.exit(1)
end

if not AudioEngine:set_backend("None (Dummy)", "", "") then fail("no dummy backend") end
if not create_session(sessionDir, sessionName, 48000) then fail("session not created") end
local rate = Session:nominal_sample_rate()
print(string.format("session %s at %d Hz, block %d", sessionName, rate, Session:get_block_size()))

local length = math.floor(rate * seconds)
local exported = false

-- Everything that refers to the session's objects lives in this function, so that nothing of
-- the session is still held by a Lua variable when the session is closed (the tool would
-- otherwise destroy those objects after the session itself).
local function add_instrument_track()
	local info = ARDOUR.LuaAPI.new_plugin_info(pluginName, ARDOUR.PluginType[pluginType])
	if info:isnil() then fail("plug-in " .. pluginName .. " not found") end

	-- Strict I/O is off: with it on, Ardour 7.3 registers the track's outputs twice now and
	-- then and gives up, whatever the instrument.
	local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
	local audio = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
	local tracks = Session:new_midi_track(midi, audio, false, info, nil, nil, 1, "Instrument",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	if tracks:size() ~= 1 then fail("no track") end
	local track = tracks:front():to_track()
	local instrument = track:nth_plugin(0)
	if instrument:isnil() then fail("the instrument was not added") end
	print("track " .. track:name() .. " plays " .. instrument:display_name())

	-- The Lua interface has no call that makes an empty MIDI region; bouncing the track's MIDI
	-- before the instrument gives one of the wanted length, which then gets its notes.
	local region = track:bounce_range(0, length, ARDOUR.InterThreadInfo(), instrument, false, "notes", "notes")
	if region:isnil() then fail("no MIDI region") end
	local model = region:to_midiregion():midi_source(0):model()
	local notes = model:new_note_diff_command("two notes")
	notes:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(0, 0), Temporal.Beats(1, 0), 60, 100))
	notes:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(1, 0), Temporal.Beats(1, 0), 67, 100))
	model:apply_command(Session, notes)
	track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
	print("region with two notes, " .. track:playlist():n_regions() .. " region(s)")
end

local function build_and_export()
	if pluginType == "none" then
		-- The host alone: one audio track with nothing on it, exported all the same.
		local tracks = Session:new_audio_track(1, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order,
			ARDOUR.TrackMode.Normal, true)
		if tracks:size() ~= 1 then fail("no track") end
		print("audio track without plug-ins")
	else
		add_instrument_track()
	end

	if how == "save" then
		exported = true
		return
	elseif how ~= "export" then
		fail("unknown way to render: " .. how)
	end
	local export = Session:simple_export()
	export:set_range(0, length)
	export:set_folder(exportDir)
	export:set_name("take")
	export:set_preset("75969a1c-3133-4694-864b-a1fa50e43348") -- Ardour's "WAV @ session-rate"
	if not export:check_outputs() then fail("export has no outputs") end
	exported = export:run_export()
	print("export " .. tostring(exported))
end

build_and_export()
collectgarbage()
collectgarbage()
if not exported then fail("export") end
Session:save_state("", false, false, false, false, false)
close_session()
print("closed")
